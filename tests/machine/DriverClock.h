// Test clock: the unit's line clock as the driver reads it, which a test may stop, speed up or
// watch. While it stands no second of silence ends a read and no stop's hold ends by time, and a
// sleep returns after a short real pause, so that the sleeper looks again soon. Sleeps and
// readings are counted: a thread that waits for time to pass sleeps again and again, and one that
// waits for a line reads the clock at every look.
//
// Thread context: any thread; the state is behind a mutex. waitFor... block until the count is
// reached or the time-out runs out. The line clock must outlive it.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/Clock.h"

namespace machinetest {

class DriverClock final : public platform::Clock {
 public:
  explicit DriverClock(platform::Clock& line) : line_(line) {
    base_ = line_.nowMicros();
    origin_ = base_;
  }

  std::int64_t nowMicros() override {
    const std::int64_t line = line_.nowMicros();
    std::int64_t now = 0;
    {
      std::lock_guard lock(mutex_);
      ++readings_;
      now = readingLocked(line);
    }
    changed_.notify_all();
    return now;
  }
  void sleepMicros(std::int64_t micros) override {
    bool frozen = false;
    {
      std::lock_guard lock(mutex_);
      ++sleeps_;
      frozen = frozen_;
    }
    changed_.notify_all();
    if (frozen) micros = std::min<std::int64_t>(micros, 2000);
    if (micros > 0) std::this_thread::sleep_for(std::chrono::microseconds(micros));
  }

  void freeze() {
    const std::int64_t line = line_.nowMicros();
    std::lock_guard lock(mutex_);
    frozenAt_ = readingLocked(line);
    frozen_ = true;
  }
  // Time runs again from where it stood, `jumpMicros` later.
  void thaw(std::int64_t jumpMicros = 0) {
    const std::int64_t line = line_.nowMicros();
    std::lock_guard lock(mutex_);
    origin_ = readingLocked(line) + jumpMicros;
    base_ = line;
    frozen_ = false;
  }
  // From now on the driver's time passes `rate` times as fast as the unit's.
  void setRate(double rate) {
    const std::int64_t line = line_.nowMicros();
    std::lock_guard lock(mutex_);
    origin_ = readingLocked(line);
    base_ = line;
    rate_ = rate;
  }
  std::uint64_t sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
  }
  bool waitForSleeps(std::uint64_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return sleeps_ >= count; });
  }
  // How often the clock was read: a thread that waits for a line reads it at every look.
  std::uint64_t readings() const {
    std::lock_guard lock(mutex_);
    return readings_;
  }
  bool waitForReadings(std::uint64_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return readings_ >= count; });
  }

 private:
  std::int64_t readingLocked(std::int64_t line) const {
    if (frozen_) return frozenAt_;
    return origin_ + static_cast<std::int64_t>(static_cast<double>(line - base_) * rate_);
  }

  platform::Clock& line_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool frozen_ = false;
  std::int64_t frozenAt_ = 0;
  std::int64_t origin_ = 0;
  std::int64_t base_ = 0;
  double rate_ = 1.0;
  std::uint64_t sleeps_ = 0;
  std::uint64_t readings_ = 0;
};

}  // namespace machinetest
