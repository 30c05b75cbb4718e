// Timing of the step generator with the real clock on the simulated port: for each step rate the
// achieved mean rate and the error of the step intervals against the ideal period (50th, 99th and
// 99.9th percentile), and how many steps came late; then, with the generator and the stopping
// thread on one processor, how many steps a stop from that thread takes beyond its ramp and how
// far apart the last ten steps come (the ramp ends at the start speed, 5 ms). Not part of the test
// run; built with -DVELTRIS_BENCHMARKS=ON. Usage: lpt_step_timing_bench [seconds per rate]
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "SimulatedParallelPort.h"
#include "machine/lpt/LptUi.h"
#include "machine/lpt/LptUnit.h"
#include "platform/Clock.h"
#include "platform/ThreadPriority.h"
#include "support/QueueDispatcher.h"
#include "support/ScriptedUi.h"

namespace {

double percentile(const std::vector<std::int64_t>& sorted, double p) {
  if (sorted.empty()) return 0.0;
  const auto index = static_cast<std::size_t>(p / 100.0 * static_cast<double>(sorted.size() - 1) + 0.5);
  return static_cast<double>(sorted[std::min(index, sorted.size() - 1)]);
}

// A step/direction controller on the simulated port at LPT1, with the real clock.
struct Rig {
  explicit Rig(platform::Clock& clock) : port(clock), unit(port.connection(), clock, lptUi) {
    unit.Lpt_oeffnen();
    unit.LptAdresse_setzen("378");
  }
  testsupport::ScriptedUi ui;
  testsupport::QueueDispatcher gui;
  peers::SimulatedParallelPort port;
  machine::LptUi lptUi{ui, gui};
  machine::LptUnit unit;
};

// A minute at 1000 steps per second, ramped from and to 200 in 200 ms (100 steps), stopped from
// this thread once 500 steps are made, both threads on the first processor this process may use.
void stopOnOneProcessor(platform::Clock& clock) {
  cpu_set_t original;
  if (sched_getaffinity(0, sizeof original, &original) != 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  int first = 0;
  while (!CPU_ISSET(first, &original)) ++first;
  CPU_SET(first, &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) return;
  {
    Rig rig(clock);
    auto& port = rig.port;
    auto& unit = rig.unit;
    constexpr int kRamp = 100;
    std::thread job([&] { unit.Lpt_Vektorfahrt(true, 60000, 0, 0, 200, 1000, 200); });
    port.waitUntil([&] { return port.positions()[0] >= 500; }, std::chrono::seconds(20));
    const auto seen = port.positions()[0];
    const std::int64_t pressed = clock.nowNanos();
    unit.Lpt_anhalten();
    job.join();
    const double stopMs = static_cast<double>(clock.nowNanos() - pressed) / 1e6;
    const auto times = port.stepTimes(0);
    std::printf("\none processor, a stop from another thread during a 1000 Hz move:\n");
    std::printf("  steps after the stop beyond its ramp of %d: %ld; the move ended %.1f ms after the stop\n", kRamp,
                static_cast<long>(port.positions()[0] - seen - kRamp), stopMs);
    std::printf("  last ten step periods (ms):");
    for (std::size_t i = times.size() >= 11 ? times.size() - 10 : 1; i < times.size(); ++i)
      std::printf(" %.2f", static_cast<double>(times[i] - times[i - 1]) / 1e6);
    std::printf("\n");
  }
  sched_setaffinity(0, sizeof original, &original);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  auto& clock = platform::systemClock();
  Rig rig(clock);
  auto& ui = rig.ui;
  auto& gui = rig.gui;
  auto& port = rig.port;
  auto& unit = rig.unit;
  // Up to 60 kHz with 1 microsecond pulses; the limit test (four samples 4 microseconds apart)
  // runs at every step as on a machine.
  unit.Frequenzgrenzen_setzen(60000, 1'000'000);

  // The generator thread asks for real-time scheduling the same way; see whether it may have it.
  bool realtime = false;
  std::thread probe([&] { realtime = platform::tryRealtimePriority(); });
  probe.join();
  std::printf("generator thread real-time priority: %s\n", realtime ? "yes"
                                                           : platform::realtimeUnthrottled()
                                                               ? "no (not permitted)"
                                                               : "no (the kernel throttles real-time threads)");
  std::printf("%8s %8s %12s %10s %10s %10s %11s %6s\n", "rate", "steps", "mean rate", "p50 err", "p99 err", "p99.9 err",
              "max err", "late");

  for (int rate : {5000, 20000, 50000}) {
    const int steps = static_cast<int>(rate * seconds);
    // A first run grows the record to its size, so that the measured one does not allocate.
    unit.Lpt_Vektorfahrt(true, steps, 0, 0, rate, rate, 0);
    port.clearRecord();
    gui.drain();
    ui.clear();
    unit.Lpt_Vektorfahrt(true, steps, 0, 0, rate, rate, 0);

    const auto times = port.stepTimes(0);
    const std::int64_t ideal = 1'000'000'000LL / rate;
    std::vector<std::int64_t> errors;
    for (std::size_t i = 1; i < times.size(); ++i) errors.push_back(std::abs(times[i] - times[i - 1] - ideal));
    std::sort(errors.begin(), errors.end());
    const double span = static_cast<double>(times.back() - times.front()) / 1e9;
    gui.drain();
    std::printf("%6d Hz %8zu %9.1f Hz %7.2f us %7.2f us %7.2f us %8.1f us %6zu\n", rate, times.size(),
                static_cast<double>(times.size() - 1) / span, percentile(errors, 50) / 1000.0,
                percentile(errors, 99) / 1000.0, percentile(errors, 99.9) / 1000.0,
                static_cast<double>(errors.back()) / 1000.0, ui.beeps().size());
  }
  unit.Lpt_schliessen();
  stopOnOneProcessor(clock);
  return 0;
}
