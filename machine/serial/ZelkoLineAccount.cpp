// The account of the lines a text-protocol controller owes: which command each line answers, which
// lines are dropped, and what a given-up answer leaves owed on each channel.
#include "ZelkoLineAccount.h"

#include <algorithm>

namespace machine {

namespace {

bool beginsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWithNak(const std::string& line) { return !line.empty() && line.back() == kZelkoNak; }

// The last line of a series: the listing's closing ACK, or an error answer.
bool endsSeries(const std::string& line) {
  return !line.empty() && (line.back() == kZelkoAck || line.back() == kZelkoBel || line.back() == kZelkoNak);
}

// The answer of an '@' command begins with its head; an unknown head answers nothing.
bool answers(const std::string& head, const std::string& line) { return !head.empty() && beginsWith(line, head); }

// A NAK in place of this command's answer started a motion.
bool nakStartsMotion(const ZelkoCommandKind& command) { return !command.expectsAck && !command.probe; }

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
  if (normalPhase_ != Phase::Free || priorityPhase_ != Phase::Free || finalOwed_) return false;
  // Every probe is answered alike: one that comes late passes for the next one's.
  if (command.probe) return true;
  // A running motion holds the normal channel until its final answer, whoever waits for it, and a
  // line still to come until it came: the controller answers nothing else before.
  return late_.empty();
}

bool ZelkoLineAccount::outOfStep(const ZelkoCommandKind& command) const {
  if (!command.priority || command.stop || command.stepQuery) return false;
  return !priorityGivenUp_.empty();
}

std::optional<std::string> ZelkoLineAccount::stepQuery() const {
  for (const char* query : kStepQueries) {
    if (std::none_of(priorityGivenUp_.begin(), priorityGivenUp_.end(),
                     [&](const GivenUp& given) { return given.head == query; }))
      return query;
  }
  return std::nullopt;
}

void ZelkoLineAccount::begin(const ZelkoCommandKind& command) {
  if (command.priority) {
    priorityReady_.reset();
    priorityPhase_ = Phase::Answer;
    priorityCommand_ = command;
    if (command.stop) stopMetMotion_ = finalOwed_;
  } else {
    normalReady_.clear();
    normalPhase_ = Phase::Answer;
    normalCommand_ = command;
    stopAnswered_ = false;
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

bool ZelkoLineAccount::sendWaitRanOut() {
  const bool answerOwed = std::any_of(late_.begin(), late_.end(), [](const Late& late) { return !late.mayNotCome; });
  late_.clear();
  return answerOwed;
}

void ZelkoLineAccount::normalLine(const std::string& line, bool endedByStop) {
  const bool nak = endsWithNak(line);
  if (finalOwed_) {
    // What completes now ends the motion that announced it.
    finalOwed_ = false;
    stopAnswered_ = false;
    // A stop that met this motion and is still unanswered crossed its end: the controller may
    // answer the stop with a final answer of its own. So may one whose wait a stop's answer ended.
    if (stopMetMotion_ || endedByStop) finalMayFollow();
    stopMetMotion_ = false;
    if (finalClaimed_) {
      normalReady_.push_back(ZelkoLine{line, true, endedByStop});
    } else {
      drop(line);
    }
    return;
  }
  const bool owed = normalPhase_ == Phase::Answer && normalReady_.empty();
  if (owed && normalCommand_.probe) {
    // Every probe is answered alike: the answer of one given up passes for the next one's.
    normalReady_.push_back(ZelkoLine{line, false, false});
    return;
  }
  if (!late_.empty()) {
    lateLine(line);
    return;
  }
  if (normalCommand_.series && (normalPhase_ == Phase::Answer || normalPhase_ == Phase::Series)) {
    // Every answer of a series is kept, in order, however fast they come.
    if (normalReady_.size() < kZelkoSeriesAnswersMax) {
      normalReady_.push_back(ZelkoLine{line, false, false});
    } else {
      drop(line);
    }
    return;
  }
  if (owed) {
    normalReady_.push_back(ZelkoLine{line, false, false});
    if (!nak) return;
    if (nakStartsMotion(normalCommand_)) {
      // The motion has started: its final answer follows and belongs to the thread that takes the
      // NAK.
      finalOwed_ = finalClaimed_ = true;
    } else {
      finalMayFollow();
    }
    return;
  }
  // Nobody's answer: nothing was asked, or the answer is in already.
  drop(line);
}

void ZelkoLineAccount::lateLine(const std::string& line) {
  drop(line);
  const Late late = late_.front();
  if (late.kind == Late::Kind::SeriesEnd) {
    // A series given up: its lines come until the one that ends it.
    if (endsSeries(line)) late_.pop_front();
    return;
  }
  late_.pop_front();
  if (late.kind != Late::Kind::Answer || !endsWithNak(line)) return;
  if (late.nakStartsMotion) {
    // The motion started all the same; nobody waits for its final answer, which holds the channel.
    finalOwed_ = true;
    finalClaimed_ = false;
  } else {
    // The final answer that may follow is the next line.
    Late final;
    final.kind = Late::Kind::Final;
    final.mayNotCome = true;
    late_.push_front(final);
  }
}

void ZelkoLineAccount::expectLate(Late late) {
  if (late_.size() == kLateMax) late_.pop_front();
  late_.push_back(late);
}

void ZelkoLineAccount::finalMayFollow() {
  Late final;
  final.kind = Late::Kind::Final;
  final.mayNotCome = true;
  expectLate(final);
}

void ZelkoLineAccount::priorityLine(const std::string& line) {
  const bool owed = priorityPhase_ == Phase::Answer && !priorityReady_;
  // A stop's answer, right ("@B", "@RS") or wrong ("@RX"), for its caller to judge.
  const bool stopAnswer = beginsWith(line, "@B") || beginsWith(line, "@R");
  if (stopAnswer) noteStopAnswer();
  if (owed && priorityCommand_.stop) {
    // A stop's answer is this stop's, whatever was given up before: a stop the controller answered
    // must not fail on the answer of one before it. Any other line is none of its.
    if (stopAnswer) {
      priorityReady_ = line;
    } else if (!droppedAsGivenUp(line)) {
      drop(line);
    }
    return;
  }
  if (owed && priorityCommand_.stepQuery) {
    if (!answers(priorityCommand_.head, line)) {
      if (!droppedAsGivenUp(line)) drop(line);
      return;
    }
    // Everything given up before it has come or never will.
    priorityReady_ = line;
    priorityGivenUp_.clear();
    return;
  }
  if (droppedAsGivenUp(line)) return;
  if (!priorityGivenUp_.empty()) {
    // Out of step, only a stop goes; it took its answer above.
    drop(line);
    return;
  }
  if (owed) {
    priorityReady_ = line;
    return;
  }
  drop(line);
}

void ZelkoLineAccount::noteStopAnswer() {
  stopAnswered_ = true;
  // The stop's answer came before the motion's final answer: the stop did not cross its end.
  stopMetMotion_ = false;
}

bool ZelkoLineAccount::droppedAsGivenUp(const std::string& line) {
  const auto given = std::find_if(priorityGivenUp_.begin(), priorityGivenUp_.end(),
                                  [&](const GivenUp& g) { return answers(g.head, line); });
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
  } else if (normalCommand_.series && !endsSeries(taken.text)) {
    // More answers of the series follow.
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
    Late rest;
    rest.kind = Late::Kind::SeriesEnd;
    expectLate(rest);
  } else if (normalPhase_ == Phase::Answer && normalReady_.empty()) {
    Late answer;
    answer.nakStartsMotion = nakStartsMotion(normalCommand_);
    // A probe that was not answered may have reached a controller that was not listening yet.
    answer.mayNotCome = normalCommand_.probe;
    expectLate(answer);
  }
  // A final answer given up stays owed: nobody claims it now, and the next normal command waits.
  if (normalPhase_ == Phase::Final) finalClaimed_ = false;
  normalPhase_ = Phase::Free;
  normalReady_.clear();
}

void ZelkoLineAccount::gaveUpPriority() {
  if (priorityPhase_ == Phase::Answer && !priorityReady_) {
    if (priorityGivenUp_.size() == kLateMax) priorityGivenUp_.pop_front();
    priorityGivenUp_.push_back(GivenUp{priorityCommand_.head, std::nullopt});
  }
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

void ZelkoLineAccount::date(std::int64_t forgetAt) {
  for (auto& late : late_)
    if (late.mayNotCome && !late.forgetAt) late.forgetAt = forgetAt;
  for (auto& given : priorityGivenUp_)
    if (!given.forgetAt) given.forgetAt = forgetAt;
}

void ZelkoLineAccount::forgetDue(std::int64_t now) {
  const auto due = [now](const auto& entry) { return entry.forgetAt && *entry.forgetAt <= now; };
  std::erase_if(late_, due);
  std::erase_if(priorityGivenUp_, due);
}

bool ZelkoLineAccount::motionPending() const {
  // The answer of a normal command may be the NAK that starts a motion, also one given up.
  return finalOwed_ || normalPhase_ == Phase::Final || normalPhase_ == Phase::Answer ||
         std::any_of(late_.begin(), late_.end(),
                     [](const Late& late) { return late.kind == Late::Kind::Answer && late.nakStartsMotion; });
}

void ZelkoLineAccount::giveUpFinal() {
  finalOwed_ = false;
  finalClaimed_ = false;
  stopMetMotion_ = false;
  stopAnswered_ = false;
  for (const auto& ready : normalReady_) drop(ready.text);
  normalReady_.clear();
  if (normalPhase_ == Phase::Final) normalPhase_ = Phase::Free;
  // The stopped controller may still send it.
  finalMayFollow();
}

std::vector<std::string> ZelkoLineAccount::takeDropped() {
  std::vector<std::string> lines;
  lines.swap(dropped_);
  return lines;
}

void ZelkoLineAccount::drop(const std::string& line) { dropped_.push_back(line); }

}  // namespace machine
