// The account of the lines a text-protocol controller owes: which command each line answers, which
// lines are dropped, and when a given-up answer leaves a channel out of step.
#include "ZelkoLineAccount.h"

#include <algorithm>

namespace machine {

namespace {

bool beginsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWithNak(const std::string& line) { return !line.empty() && line.back() == kZelkoNak; }

// The answer of an '@' command begins with its head; an unknown head answers nothing.
bool answers(const std::string& head, const std::string& line) { return !head.empty() && beginsWith(line, head); }

}  // namespace

ZelkoCommandKind ZelkoCommandKind::of(const std::string& command) {
  ZelkoCommandKind kind;
  const std::string text =
      !command.empty() && command.back() == kZelkoCr ? command.substr(0, command.size() - 1) : command;
  kind.priority = !text.empty() && text.front() == '@';
  kind.probe = command == std::string(1, kZelkoCr);
  if (!kind.priority) {
    kind.motion = beginsWith(text, "L") || beginsWith(text, "$H");
    kind.series = !kind.motion && (beginsWith(text, "*PR") || beginsWith(text, "*PE"));
    return kind;
  }
  if (text == "@B") {
    kind.stop = true;
    kind.head = text;
  } else if (text == "@S" || text == "@R") {
    kind.stop = true;
    kind.head = "@RS";
  } else if (text == "@V" || (text.size() == 3 && (beginsWith(text, "@L") || beginsWith(text, "@I")))) {
    kind.head = text;
  }
  return kind;
}

bool ZelkoLineAccount::mayBegin(const ZelkoCommandKind& command) const {
  // An '@' command waits for a normal command's answer, not for a motion's final answer.
  if (command.priority) return priorityPhase_ == Phase::Free && normalPhase_ != Phase::Answer;
  // A running motion holds the normal channel until its final answer, whoever waits for it: the
  // controller answers nothing else before.
  return normalPhase_ == Phase::Free && priorityPhase_ == Phase::Free && !finalOwed_;
}

bool ZelkoLineAccount::outOfStep(const ZelkoCommandKind& command) const {
  if (command.stop || command.probe || command.stepQuery) return false;
  return command.priority ? !priorityGivenUp_.empty() : normalLate_ != 0;
}

std::optional<std::string> ZelkoLineAccount::stepQuery() const {
  for (const char* query : kStepQueries) {
    if (std::find(priorityGivenUp_.begin(), priorityGivenUp_.end(), query) == priorityGivenUp_.end()) return query;
  }
  return std::nullopt;
}

bool ZelkoLineAccount::quiet() const {
  return normalPhase_ == Phase::Free && priorityPhase_ == Phase::Free && !finalOwed_ && normalLate_ == 0 &&
         priorityGivenUp_.empty();
}

void ZelkoLineAccount::begin(const ZelkoCommandKind& command) {
  if (command.priority) {
    priorityReady_.reset();
    priorityPhase_ = Phase::Answer;
    priorityCommand_ = command;
    if (command.stop) stopMetMotion_ = finalOwed_;
    // The controller answers in order: the step query's answer comes after every normal line owed
    // before it was written.
    if (command.stepQuery) stepQueryFrees_ = normalLate_ != 0;
  } else {
    normalReady_.clear();
    normalPhase_ = Phase::Answer;
    normalCommand_ = command;
  }
}

void ZelkoLineAccount::unwritten(bool priority) {
  if (priority) {
    if (priorityCommand_.stop) stopMetMotion_ = false;
    if (priorityPhase_ == Phase::Answer) priorityPhase_ = Phase::Free;
    priorityReady_.reset();
  } else {
    if (normalPhase_ == Phase::Answer || normalPhase_ == Phase::Series) normalPhase_ = Phase::Free;
    normalReady_.clear();
  }
}

void ZelkoLineAccount::normalLine(const std::string& line, bool endedByStop) {
  const bool nak = endsWithNak(line);
  if (finalOwed_) {
    // What completes now ends the motion that announced it.
    finalOwed_ = false;
    // A stop that met this motion and is still unanswered crossed its end: the controller may
    // answer the stop with a final answer of its own. So may one whose wait a stop's answer ended.
    if (stopMetMotion_ || endedByStop) owesOneMoreLine();
    stopMetMotion_ = false;
    if (finalClaimed_) {
      normalReady_.push_back(ZelkoLine{line, true});
    } else {
      drop(line);
    }
    return;
  }
  const bool owed = normalPhase_ == Phase::Answer && normalReady_.empty();
  if (owed && normalCommand_.probe) {
    // Every probe is answered alike: the answer of one given up passes for the next one's.
    normalReady_.push_back(ZelkoLine{line, false});
    if (nak) finalOwed_ = finalClaimed_ = true;
    return;
  }
  if (normalLate_ != 0) {
    // The answer given up (or the stop's second final answer). A NAK among them still started a
    // motion, which nobody waits for.
    drop(line);
    if (normalLate_ > 0) --normalLate_;
    if (nak) {
      finalOwed_ = true;
      finalClaimed_ = false;
    }
    return;
  }
  if (normalCommand_.series && (normalPhase_ == Phase::Answer || normalPhase_ == Phase::Series)) {
    // Every answer of a series is kept, in order, however fast they come.
    if (normalReady_.size() < kZelkoSeriesAnswersMax) {
      normalReady_.push_back(ZelkoLine{line, false});
    } else {
      drop(line);
    }
    return;
  }
  if (owed) {
    normalReady_.push_back(ZelkoLine{line, false});
    // A NAK says that a motion has started, whatever the command: its final answer follows and
    // belongs to the thread that takes the NAK.
    if (nak) finalOwed_ = finalClaimed_ = true;
    return;
  }
  // Nobody's answer: nothing was asked, or the answer is in already.
  drop(line);
}

bool ZelkoLineAccount::priorityLine(const std::string& line) {
  const bool owed = priorityPhase_ == Phase::Answer && !priorityReady_;
  if (owed && priorityCommand_.stepQuery) {
    if (!answers(priorityCommand_.head, line)) {
      if (!droppedAsGivenUp(line)) drop(line);
      return false;
    }
    // Everything given up before it has come or never will.
    priorityReady_ = line;
    priorityGivenUp_.clear();
    const bool frees = stepQueryFrees_;
    stepQueryFrees_ = false;
    if (!frees) return false;
    normalLate_ = 0;
    return !finalOwed_;
  }
  if (droppedAsGivenUp(line)) return false;
  if (!priorityGivenUp_.empty()) {
    // Out of step, only a stop goes: it takes a stop's answer and nothing else.
    if (owed && priorityCommand_.stop && answers(priorityCommand_.head, line)) {
      priorityGivenUp_.clear();
      takeStopAnswer();
      priorityReady_ = line;
    } else {
      drop(line);
    }
    return false;
  }
  if (owed) {
    if (priorityCommand_.stop) takeStopAnswer();
    priorityReady_ = line;
    return false;
  }
  drop(line);
  return false;
}

void ZelkoLineAccount::takeStopAnswer() {
  // The stop's answer came before the motion's final answer: the stop did not cross its end.
  stopMetMotion_ = false;
}

bool ZelkoLineAccount::droppedAsGivenUp(const std::string& line) {
  const auto given = std::find_if(priorityGivenUp_.begin(), priorityGivenUp_.end(),
                                  [&](const std::string& head) { return answers(head, line); });
  if (given == priorityGivenUp_.end()) return false;
  // The answers given up before it are lost: the controller answers in order.
  priorityGivenUp_.erase(priorityGivenUp_.begin(), given + 1);
  drop(line);
  return true;
}

bool ZelkoLineAccount::claimNormal() {
  if (normalPhase_ != Phase::Free || !normalReady_.empty()) return true;
  // Nothing was asked: only a motion's final answer that is still owed can be waited for.
  if (!finalOwed_) return false;
  finalClaimed_ = true;
  normalPhase_ = Phase::Final;
  return true;
}

bool ZelkoLineAccount::priorityOwed() const { return priorityPhase_ != Phase::Free || priorityReady_.has_value(); }

ZelkoLine ZelkoLineAccount::takeNormal() {
  ZelkoLine taken = std::move(normalReady_.front());
  normalReady_.pop_front();
  if (taken.finalAnswer) {
    finalClaimed_ = false;
    normalPhase_ = Phase::Free;
  } else if (finalClaimed_ && (finalOwed_ || !normalReady_.empty())) {
    // A NAK started the motion: the channel stays with its final answer.
    normalPhase_ = Phase::Final;
  } else if (normalCommand_.series) {
    // More answers of the series may follow.
    normalPhase_ = Phase::Series;
  } else {
    normalPhase_ = Phase::Free;
  }
  return taken;
}

std::string ZelkoLineAccount::takePriority() {
  std::string taken = std::move(*priorityReady_);
  priorityReady_.reset();
  priorityPhase_ = Phase::Free;
  return taken;
}

void ZelkoLineAccount::gaveUpNormal() {
  if (normalPhase_ == Phase::Series || (normalPhase_ == Phase::Answer && normalCommand_.series)) {
    normalLate_ = kAnyLines;
  } else if (normalPhase_ == Phase::Answer && normalReady_.empty()) {
    owesOneMoreLine();
  }
  // A final answer given up stays owed: nobody claims it now, and the next normal command waits.
  if (normalPhase_ == Phase::Final) finalClaimed_ = false;
  normalPhase_ = Phase::Free;
  normalReady_.clear();
}

void ZelkoLineAccount::owesOneMoreLine() {
  if (normalLate_ != kAnyLines) ++normalLate_;
}

void ZelkoLineAccount::gaveUpPriority() {
  if (priorityPhase_ == Phase::Answer && !priorityReady_) {
    if (priorityGivenUp_.size() == kGivenUpMax) priorityGivenUp_.pop_front();
    priorityGivenUp_.push_back(priorityCommand_.head);
  }
  if (priorityCommand_.stepQuery) stepQueryFrees_ = false;
  priorityReady_.reset();
  priorityPhase_ = Phase::Free;
}

void ZelkoLineAccount::disownFinal() {
  finalClaimed_ = false;
  // A final answer that came already goes the way of those that come later.
  for (const auto& ready : normalReady_)
    if (ready.finalAnswer) drop(ready.text);
  normalReady_.clear();
  if (normalPhase_ == Phase::Final) normalPhase_ = Phase::Free;
}

void ZelkoLineAccount::settle() {
  if (normalPhase_ == Phase::Final && !normalReady_.empty() && normalReady_.back().finalAnswer) {
    // The motion's final answer came and its caller went on without waiting for it.
    for (const auto& ready : normalReady_) drop(ready.text);
    normalReady_.clear();
    finalClaimed_ = false;
    normalPhase_ = Phase::Free;
  }
  if (normalPhase_ == Phase::Series) {
    // The next normal command ends the series before it.
    for (const auto& ready : normalReady_) drop(ready.text);
    normalReady_.clear();
    normalPhase_ = Phase::Free;
  }
}

bool ZelkoLineAccount::motionPending() const {
  // The answer of any normal command may be the NAK that starts a motion.
  return finalOwed_ || normalPhase_ == Phase::Final || normalPhase_ == Phase::Answer;
}

void ZelkoLineAccount::giveUpFinal() {
  finalOwed_ = false;
  finalClaimed_ = false;
  stopMetMotion_ = false;
  for (const auto& ready : normalReady_) drop(ready.text);
  normalReady_.clear();
  if (normalPhase_ == Phase::Final) normalPhase_ = Phase::Free;
  // The stopped controller may still send it; a step query finds out.
  owesOneMoreLine();
}

std::vector<std::string> ZelkoLineAccount::takeDropped() {
  std::vector<std::string> lines;
  lines.swap(dropped_);
  return lines;
}

void ZelkoLineAccount::drop(const std::string& line) { dropped_.push_back(line); }

}  // namespace machine
