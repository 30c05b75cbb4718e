// Clock double for tests: time stands still until a sleep, a busy wait or advance() moves it, and
// every sleep is recorded, so timing code runs instantly and its waits can be checked. A busy wait
// jumps to its target without being recorded as a sleep; a wait until a point in time is recorded
// on its own list. A hook may act at the end of each sleep. A clock told to step moves on by that
// much at every reading, so that code that waits for time to pass sees it pass only as fast as it
// works.
//
// Thread context: any thread; state behind a mutex (the hook runs outside it).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/Clock.h"

namespace testsupport {

class ManualClock final : public platform::Clock {
 public:
  explicit ManualClock(std::int64_t startMicros = 0) : nowNanos_(startMicros * 1000) {}

  std::int64_t nowMicros() override {
    std::lock_guard lock(mutex_);
    ++readings_;
    read_.notify_all();
    nowNanos_ += stepNanos_;
    return nowNanos_ / 1000;
  }
  std::int64_t nowNanos() override {
    std::lock_guard lock(mutex_);
    ++readings_;
    read_.notify_all();
    nowNanos_ += stepNanos_;
    return nowNanos_;
  }
  // How often the clock was read: a thread that waits for time to pass reads it again and again.
  std::uint64_t readings() const {
    std::lock_guard lock(mutex_);
    return readings_;
  }
  // Waits until the clock has been read `count` times in all; false when `timeout` (real time)
  // ran out first.
  bool waitForReadings(std::uint64_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return read_.wait_for(lock, timeout, [&] { return readings_ >= count; });
  }
  // From now on every reading moves the clock on by `micros` first.
  void stepOnEveryReading(std::int64_t micros) {
    std::lock_guard lock(mutex_);
    stepNanos_ = micros * 1000;
  }
  void sleepMicros(std::int64_t micros) override {
    std::function<void(std::int64_t)> hook;
    {
      std::lock_guard lock(mutex_);
      sleeps_.push_back(micros);
      if (micros > 0) nowNanos_ += micros * 1000;
      hook = sleepHook_;
    }
    if (hook) hook(micros);
  }
  // Runs `hook` on the sleeping thread at the end of every sleep, with its length: what another
  // thread does while the sleeper waits.
  void onSleep(std::function<void(std::int64_t micros)> hook) {
    std::lock_guard lock(mutex_);
    sleepHook_ = std::move(hook);
  }
  void spinUntilNanos(std::int64_t targetNanos) override {
    std::lock_guard lock(mutex_);
    if (targetNanos > nowNanos_) nowNanos_ = targetNanos;
  }
  // A blocking wait for a point in time (the step generator's): recorded apart from the sleeps.
  void sleepUntilNanos(std::int64_t targetNanos) override {
    std::lock_guard lock(mutex_);
    blocks_.push_back({nowNanos_, targetNanos});
    if (targetNanos > nowNanos_) nowNanos_ = targetNanos;
  }
  void advance(std::int64_t micros) {
    std::lock_guard lock(mutex_);
    nowNanos_ += micros * 1000;
  }
  std::vector<std::int64_t> sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
  }
  struct Block {
    std::int64_t fromNanos;
    std::int64_t untilNanos;
  };
  std::vector<Block> blocks() const {
    std::lock_guard lock(mutex_);
    return blocks_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable read_;
  std::int64_t nowNanos_;
  std::int64_t stepNanos_ = 0;
  std::uint64_t readings_ = 0;
  std::vector<std::int64_t> sleeps_;
  std::vector<Block> blocks_;
  std::function<void(std::int64_t)> sleepHook_;
};

}  // namespace testsupport
