// A line's clock: real time, held while the line is busy and at the device's next due output.
#include "LineClock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace peers {

namespace {

std::int64_t realMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::int64_t LineClock::nowMicros() {
  std::lock_guard lock(mutex_);
  const std::int64_t real = realMicros();
  const std::int64_t span = started_ ? std::max<std::int64_t>(0, real - lastReal_) : 0;
  started_ = true;
  lastReal_ = real;
  if (!owner_) {
    now_ += span;
    return now_;
  }
  // The time since the last reading passed if the line was quiet then; what became busy since
  // holds the time from its next reading on (every waiting party reads the clock often). Time
  // never passes an output the device owes: it waits there until the device has written it.
  if (!busyAtLast_) now_ = std::max(now_, std::min(now_ + span, line_.nextDue()));
  busyAtLast_ = line_.busy();
  return now_;
}

void LineClock::sleepMicros(std::int64_t micros) {
  if (micros > 0) std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

void LineClock::attach(const void* owner, Line line) {
  std::lock_guard lock(mutex_);
  owner_ = owner;
  line_ = std::move(line);
}

void LineClock::detach(const void* owner) {
  std::lock_guard lock(mutex_);
  if (owner_ != owner) return;
  owner_ = nullptr;
  line_ = Line{};
}

}  // namespace peers
