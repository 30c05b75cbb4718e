// sync-soak: the soak of the synchronous modules on its own, for any number of jobs and any seed.
// "sync-soak [beryl|kyro|both] [jobs] [seed]" (default both, 1000 jobs, seed 1); it prints its
// progress every hundred jobs, then the figures of each module and the first findings, and exits
// with 1 when it found anything.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "SyncSoak.h"

namespace {

void print(const char* model, const machinetest::SyncSoakFigures& f, double seconds) {
  std::printf(
      "%s: %d jobs in %.0f s; %d stops, %d faults injected; %d jobs stopped, %d failed\n"
      "  wrong positions %d, dropped commands %d, waits ended while running %d, outputs left on %d, "
      "hung calls %d, unexplained failures %d\n",
      model, f.jobs, seconds, f.stops, f.faults, f.stoppedJobs, f.failedJobs, f.wrongPositions, f.droppedCommands,
      f.waitsEndedRunning, f.outputsLeftOn, f.hungCalls, f.unexplainedFailures);
  for (const auto& finding : f.findings) std::printf("  %s\n", finding.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "both";
  const int jobs = argc > 2 ? std::atoi(argv[2]) : 1000;
  const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  int found = 0;
  for (const int modul : {2, 3}) {
    const char* model = modul == 2 ? "beryl" : "kyro";
    if (which != "both" && which != model) continue;
    const auto start = std::chrono::steady_clock::now();
    const auto figures = machinetest::runSyncSoak(modul, seed, jobs, [model](int n, const auto& f) {
      std::printf("%s: %d jobs, %d found\n", model, n, f.found());
      std::fflush(stdout);
    });
    print(model, figures, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    found += figures.found();
  }
  return found == 0 ? 0 : 1;
}
