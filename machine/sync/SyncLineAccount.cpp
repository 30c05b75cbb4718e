// The pairing rules of the synchronous modules' lines, the hold after a decelerated stop and the
// time rules of one line.
#include "SyncLineAccount.h"

#include <algorithm>
#include <utility>

namespace machine {

SyncAnswer syncAnswerOf(std::string_view command) {
  if (command == "@V") return SyncAnswer::Identification;
  if (command == "@B" || command == "@S") return SyncAnswer::Stop;
  if (command.size() > 1 && command[0] == '@' && command[1] == 'L') return SyncAnswer::Query;
  return SyncAnswer::Status;
}

bool syncStatusOnly(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == kSyncStx || c == kSyncEtx || c == kSyncCr; });
}

SyncLine syncLine(std::string text, SyncLineEnd end) {
  SyncLine line{std::move(text), end, 0};
  if (const auto at = line.text.rfind('@'); at != std::string::npos) line.text.erase(0, at);
  for (char c : line.text)
    if (c == kSyncStx || c == kSyncEtx) line.status = c;
  return line;
}

SyncLineKind syncLineKind(const SyncLine& line) {
  if (line.text.empty()) return SyncLineKind::Empty;
  if (line.text.front() == '@') {
    const bool own = line.text.size() > 1 && (line.text[1] == 'V' || line.text[1] == 'L');
    return own ? SyncLineKind::Own : SyncLineKind::Stray;
  }
  // A status line is a byte and its CR: one longer than the bytes kept is none.
  if (!line.cut && syncStatusOnly(line.text)) return SyncLineKind::Status;
  return SyncLineKind::Garbage;
}

SyncLineTimer::SyncLineTimer(std::int64_t now, std::optional<std::int64_t> waitEnd)
    : begun_(now), lastByte_(now), waitEnd_(waitEnd) {}

void SyncLineTimer::byteAt(std::int64_t now) {
  bytes_ = true;
  lastByte_ = now;
}

SyncLineTimer::Next SyncLineTimer::next(std::int64_t now) const {
  const std::int64_t silence = kSilenceMs - (now - lastByte_);
  if (silence <= 0) return {0, SyncLineEnd::Silence};
  // The bound runs from the start of the line's read, however the silence between its bytes runs.
  const std::int64_t bound = kBoundMs - (now - begun_);
  if (bytes_ && bound <= 0) return {0, SyncLineEnd::Bound};
  if (waitEnd_ && *waitEnd_ - now <= 0) return {0, SyncLineEnd::WaitOver};
  std::int64_t wait = silence;
  if (bytes_) wait = std::min(wait, bound);
  if (waitEnd_) wait = std::min(wait, *waitEnd_ - now);
  return {wait, std::nullopt};
}

void SyncLineAccount::reset(bool unitMayRun) {
  *this = SyncLineAccount();
  if (unitMayRun) state_ = State::Unknown;
}

void SyncLineAccount::written(SyncAnswer answer, std::int64_t now, bool motion) {
  if (owed_) {
    // An answer nobody read is still on its way, for nobody; a motion's may have said it runs.
    lost_ = true;
    if (owedMotion_) state_ = State::Unknown;
  }
  owed_ = answer;
  owedMotion_ = motion;
  stopsAtCommand_ = stops_;
  waitEnd_.reset();
  if (answer == SyncAnswer::Query || answer == SyncAnswer::Identification) waitEnd_ = now + SyncLineTimer::kBoundMs;
}

bool SyncLineAccount::motionMayRun() const {
  return state_ != State::Idle || (owed_ && owedMotion_) || holdUntil_.has_value();
}

void SyncLineAccount::stopWritten(bool decelerated, std::int64_t now, int rampMs) {
  ++stops_;
  if (!decelerated) {
    holdUntil_.reset();
    state_ = State::Idle;
    return;
  }
  if (motionMayRun()) {
    const std::int64_t ramp = std::max(0, rampMs);
    const std::int64_t end = now + ramp + std::max(kMinStopMarginMs, ramp / 10);
    if (!holdUntil_) {
      holdBusySeen_ = false;
      holdMayEndEarly_ = true;
    }
    // A line already given up may still come: only time tells then that the unit has come to rest.
    if (lost_) holdMayEndEarly_ = false;
    holdUntil_ = std::max(holdUntil_.value_or(end), end);
  }
  state_ = State::Idle;
}

void SyncLineAccount::resetWritten() {
  holdUntil_.reset();
  state_ = State::Idle;
}

std::optional<std::int64_t> SyncLineAccount::holdEnd(std::int64_t now) {
  if (holdUntil_ && now >= *holdUntil_) {
    // The ramp and its margin have passed: the unit stands, whatever its last line said.
    holdUntil_.reset();
    state_ = State::Idle;
  }
  return holdUntil_;
}

bool SyncLineAccount::outOfStep() const { return lost_ || owed_.has_value() || stops_ != stopsInStep_; }

bool SyncLineAccount::stopSinceCommand() const { return stops_ != stopsAtCommand_; }

std::optional<std::int64_t> SyncLineAccount::answerWaitEnd() const { return owed_ ? waitEnd_ : std::nullopt; }

void SyncLineAccount::applyStatus(const SyncLine& line, bool answer) {
  // Lines are applied in the order they came, and the last status byte of a line tells; garbage
  // may be a status line garbled, so a unit that ran may have stopped since. A line begun at an
  // '@' that is none of the unit's answers tells nothing either way: the unit's status lines hold
  // no '@', and what came before the '@' is no part of the line.
  const SyncLineKind kind = syncLineKind(line);
  if (kind == SyncLineKind::Status || kind == SyncLineKind::Own) {
    if (line.status == kSyncEtx) {
      state_ = State::Busy;
      if (holdUntil_ && !answer) holdBusySeen_ = true;
    }
    if (line.status == kSyncStx) {
      state_ = State::Idle;
      // The unit came to rest before the hold's time: an idle answer to the stop itself may come
      // while it still runs down, but an idle line after a busy one says it has stopped.
      if (holdUntil_ && !answer && holdBusySeen_ && holdMayEndEarly_) holdUntil_.reset();
    }
  } else if (kind == SyncLineKind::Garbage && state_ == State::Busy) {
    state_ = State::Unknown;
  }
  if (line.end == SyncLineEnd::Gone) state_ = State::Idle;
}

void SyncLineAccount::giveUp() {
  if (owed_ == SyncAnswer::Identification) identificationUnanswered_ = true;
  if (owedMotion_) state_ = State::Unknown;
  owed_.reset();
  owedMotion_ = false;
  lost_ = true;
  holdMayEndEarly_ = false;
}

SyncLineAccount::Use SyncLineAccount::answerLine(const SyncLine& line) {
  if (!owed_) return unaskedLine(line);
  const SyncLineKind kind = syncLineKind(line);
  const bool whole = line.end == SyncLineEnd::Cr;
  if (whole) identificationUnanswered_ = false;
  // A line that silence ended is taken as it is, but its rest may still come, for nobody.
  const bool cut = line.end == SyncLineEnd::Silence && kind != SyncLineKind::Empty;
  if (!whole && !cut) {
    giveUp();
    applyStatus(line, false);
    return Use::Lost;
  }
  switch (*owed_) {
    case SyncAnswer::Status:
    case SyncAnswer::Stop:
      if (kind != SyncLineKind::Status) {
        applyStatus(line, false);
        if (!cut) return Use::Skipped;
        // Bytes and then a second of silence: the answer is not coming.
        giveUp();
        return Use::Lost;
      }
      break;
    case SyncAnswer::Query:
      if (kind != SyncLineKind::Own) {
        applyStatus(line, false);
        return Use::Skipped;
      }
      break;
    case SyncAnswer::Identification:
      if (line.text.rfind("@V", 0) != 0) {
        applyStatus(line, false);
        return Use::Discarded;
      }
      if (whole) {
        // Every line before this one has been read: the line is in step again, as far as the
        // stops written before the identification go. After a stop the unit stands (a decelerated
        // one has run down by now: nothing is written before its hold is over), whatever the lines
        // of the motion it cut short said.
        if (stopsInStep_ != stopsAtCommand_) state_ = State::Idle;
        stopsInStep_ = stopsAtCommand_;
        lost_ = false;
      }
      break;
  }
  applyStatus(line, true);
  owed_.reset();
  owedMotion_ = false;
  if (cut) lost_ = true;
  return Use::Answer;
}

SyncLineAccount::Use SyncLineAccount::unaskedLine(const SyncLine& line) {
  applyStatus(line, false);
  const SyncLineKind kind = syncLineKind(line);
  if (line.end == SyncLineEnd::Cr) identificationUnanswered_ = false;
  // Nothing but a motion's idle line comes unasked; anything else, or a line that did not end,
  // is a line out of step.
  const bool partial =
      (line.end == SyncLineEnd::Silence || line.end == SyncLineEnd::WaitOver) && kind != SyncLineKind::Empty;
  if (line.end == SyncLineEnd::Bound || partial || (line.end == SyncLineEnd::Cr && kind != SyncLineKind::Status))
    lost_ = true;
  return Use::Unasked;
}

}  // namespace machine
