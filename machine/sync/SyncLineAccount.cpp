// The pairing rules of the synchronous modules' lines and the time rules of one line.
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
  for (char c : line.text)
    if (c == kSyncStx || c == kSyncEtx) line.status = c;
  return line;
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

void SyncLineAccount::reset() { *this = SyncLineAccount(); }

void SyncLineAccount::written(SyncAnswer answer, std::int64_t now) {
  // An answer nobody read is still on its way, for nobody.
  if (owed_) lost_ = true;
  owed_ = answer;
  stopsAtCommand_ = stops_;
  waitEnd_.reset();
  if (answer == SyncAnswer::Query || answer == SyncAnswer::Identification) waitEnd_ = now + SyncLineTimer::kBoundMs;
}

void SyncLineAccount::stopWritten() {
  ++stops_;
  busy_ = false;
}

bool SyncLineAccount::outOfStep() const { return lost_ || owed_.has_value() || stops_ != stopsInStep_; }

bool SyncLineAccount::stopSinceCommand() const { return stops_ != stopsAtCommand_; }

std::optional<std::int64_t> SyncLineAccount::answerWaitEnd() const { return owed_ ? waitEnd_ : std::nullopt; }

void SyncLineAccount::applyStatus(const SyncLine& line) {
  // Lines are applied in the order they came, and the last status byte of a line tells.
  if (line.status == kSyncStx) busy_ = false;
  if (line.status == kSyncEtx) busy_ = true;
  if (line.end == SyncLineEnd::Gone) busy_ = false;
}

void SyncLineAccount::giveUp() {
  if (owed_ == SyncAnswer::Identification) identificationUnanswered_ = true;
  owed_.reset();
  lost_ = true;
}

SyncLineAccount::Use SyncLineAccount::answerLine(const SyncLine& line) {
  if (!owed_) return unaskedLine(line);
  applyStatus(line);
  if (line.end == SyncLineEnd::Cr) identificationUnanswered_ = false;
  const bool whole = line.end == SyncLineEnd::Cr;
  // A line that silence ended is taken as it is, but its rest may still come, for nobody.
  const bool cut = line.end == SyncLineEnd::Silence && !line.text.empty();
  if (!whole && !cut) {
    giveUp();
    return Use::Lost;
  }
  switch (*owed_) {
    case SyncAnswer::Query:
      if (syncStatusOnly(line.text)) return Use::Skipped;
      break;
    case SyncAnswer::Identification:
      if (line.text.rfind("@V", 0) != 0) return Use::Discarded;
      if (whole) {
        // Every line before this one has been read: the line is in step again, as far as the
        // stops written before the identification go. After a stop the unit stands, whatever the
        // lines of the motion it cut short said.
        if (stopsInStep_ != stopsAtCommand_) busy_ = false;
        stopsInStep_ = stopsAtCommand_;
        lost_ = false;
      }
      break;
    case SyncAnswer::Status:
    case SyncAnswer::Stop:
      break;
  }
  owed_.reset();
  if (cut) lost_ = true;
  return Use::Answer;
}

SyncLineAccount::Use SyncLineAccount::unaskedLine(const SyncLine& line) {
  applyStatus(line);
  if (line.end == SyncLineEnd::Cr) identificationUnanswered_ = false;
  // Nothing but a motion's idle line comes unasked; anything else, or a line that did not end,
  // is a line out of step.
  if (line.end == SyncLineEnd::Bound || (line.end == SyncLineEnd::Silence && !line.text.empty()) ||
      (line.end == SyncLineEnd::Cr && !syncStatusOnly(line.text)))
    lost_ = true;
  return Use::Unasked;
}

}  // namespace machine
