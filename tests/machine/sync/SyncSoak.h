// A random soak of a Beryl or Kyro through the command layer against the simulated module: jobs of
// position reads, moves, settings, homing runs and outputs switched on, each begun as a milling job
// begins (the machine parameters sent) and ended as a milling job ends (a failed one halts the
// axes; every one switches the outputs off); stops of every kind at random moments (immediate, or
// decelerated over a ramp, at any moment or as a move ends, the unit answering them with one line,
// two, none or late), and noise bytes and garbage lines sent by the unit at random moments. After
// every job it checks what the unit did against what the job was told: each position read is the
// unit's, no move or output was dropped by a unit that still moved, no wait ended while the unit
// ran, the outputs are off, no call hung, and a failure code came only where a fault was injected or
// a stop asked for. The checks hold whatever the timing: the driver keeps time on the unit's line
// clock.
//
// Thread context: runSyncSoak blocks the calling thread, which plays the GUI thread, for as long as
// the jobs take; it starts the job, stop and noise threads itself. It sets VELTRIS_COM9 for the
// simulated unit and uses the program folder's trace log: one soak at a time per process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace machinetest {

struct SyncSoakFigures {
  int jobs = 0;
  // Faults found, by kind.
  int wrongPositions = 0;       // a position read that is not the unit's, or a move that ended elsewhere
  int droppedCommands = 0;      // a move, setting or output the unit dropped because it still moved
  int waitsEndedRunning = 0;    // a wait that ended while the unit ran, or a position it gave meanwhile
  int outputsLeftOn = 0;        // a job that ended with an output on
  int hungCalls = 0;            // a job that did not end within its guard
  int unexplainedFailures = 0;  // a failure code without a fault injected or a stop asked for
  // What the jobs met.
  int stops = 0;
  int faults = 0;
  int stoppedJobs = 0;
  int failedJobs = 0;
  // The first findings, described, the first with the trace of its job.
  std::vector<std::string> findings;

  int found() const {
    return wrongPositions + droppedCommands + waitsEndedRunning + outputsLeftOn + hungCalls + unexplainedFailures;
  }
};

// Runs `jobs` jobs on controller type `modul` (2 Beryl, 3 Kyro) with the random choices of
// `seed`; `progress` hears of every hundredth job.
SyncSoakFigures runSyncSoak(int modul, std::uint64_t seed, int jobs,
                            const std::function<void(int job, const SyncSoakFigures&)>& progress = {});

}  // namespace machinetest
