// The clock of a simulated line: real time that stands still while anything is under way on the
// line (bytes that one side has written and the other not yet read, a command the simulated
// device is handling, an answer it has scheduled that is due and not yet written). It is read
// often by everyone who waits on it, and each reading tells whether the time from there on
// passes. A program's
// time-out on this clock measures how long the line was quiet, so that a test decides by what
// the device and the program do, not by how fast a loaded machine runs their threads; the
// device's own delays (a move's duration, a late answer) pass as real time while the line is
// quiet, and are met to the microsecond.
//
// Thread context: any thread; the state is behind a mutex, and the device's hooks are called
// under it (they must take no lock of their own). The device attaches itself while it lives; a
// clock without a device is real time from its first reading on. Sleeps are real.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>

#include "platform/Clock.h"

namespace peers {

class LineClock final : public platform::Clock {
 public:
  struct Line {
    // Something is under way on the line.
    std::function<bool()> busy;
    // When the device's next scheduled output is due, on this clock; kNever when none is.
    std::function<std::int64_t()> nextDue;
  };
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  std::int64_t nowMicros() override;
  void sleepMicros(std::int64_t micros) override;

  // The device on the line; `owner` tells which device detaches.
  void attach(const void* owner, Line line);
  void detach(const void* owner);

 private:
  std::mutex mutex_;
  const void* owner_ = nullptr;
  Line line_;
  bool started_ = false;
  std::int64_t lastReal_ = 0;
  bool busyAtLast_ = false;
  std::int64_t now_ = 0;
};

}  // namespace peers
