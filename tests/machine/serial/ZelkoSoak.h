// A soak of the text-protocol driver: random jobs through the command layer on a simulated
// controller, with random faults on the line (answers late, lost, twice or in pieces on either
// channel, lines nobody asked for while the line is idle, NAKs to settings, silence on a channel,
// stops at random moments and across a move's end with zero, one or two final answers), each job
// ending as the milling run does. After every job it checks what a user relies on: every position
// read is the one the controller had, no move that ran is reported refused, no normal command is
// written while a motion runs, none is reported done that did not run to its end, spindle, pump
// and extraction are off, no call hung, and the line is back in step within three commands without
// a reconnection.
//
// The faults stay within what the protocol can tell apart (README, "Serial ports"): a late answer
// comes within the send wait, a move whose answers are lost ends after its answer's wait and within
// the next command's send wait, no move's answer comes twice, a stop that meets a motion is
// answered or has a final answer, no unasked line comes in the middle of an answer written in
// pieces, and a job meets one fault at the most besides its stop and idle stray lines (the way out
// sends each output twice, which outlasts one fault, not any number). The
// controller answers in order on each channel, and its time is the line's clock, which the driver
// uses too: the checks hold however slowly the machine runs the threads.
//
// Thread context: runZelkoSoak blocks the calling thread until the jobs have run; it starts a job
// thread and a stop thread per job. It sets the program folder and the COM port variables of the
// process while it runs, so nothing else may use them meanwhile.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace machinetest {

struct ZelkoSoakOptions {
  std::uint64_t seed = 1;
  int jobs = 200;
  // A fresh line (simulated controller and connection) after this many jobs.
  int jobsPerLine = 500;
  // The driver's settings, short so that the faults cost little time. The stop's bound (the ramp
  // of 20 ms and this limit) outlasts the '@' channel's longest delay, a late answer within the
  // send wait that the stop's answer comes behind.
  std::chrono::milliseconds sendWait{100};
  std::chrono::milliseconds stopAnswerLimit{200};
  // Told every check that failed, with the job's plan and what the controller saw; may be empty.
  std::function<void(const std::string&)> report{};
  // Told after every job how many have run; may be empty.
  std::function<void(int)> progress{};
};

struct ZelkoSoakFigures {
  int jobs = 0;
  // What the jobs met.
  int faults = 0;
  int strayLines = 0;
  int stops = 0;
  int stopsDuringMotion = 0;
  int movesDone = 0;
  int movesStopped = 0;
  int movesFailed = 0;
  int jobsFailed = 0;
  int reads = 0;
  // The checks: how often each failed.
  int wrongPositions = 0;
  int runningMovesRefused = 0;
  int commandsDuringMotion = 0;
  int movesDoneNotRun = 0;
  int outputsLeftOn = 0;
  int hungCalls = 0;
  int notInStep = 0;
  int reconnections = 0;

  int failedChecks() const {
    return wrongPositions + runningMovesRefused + commandsDuringMotion + movesDoneNotRun + outputsLeftOn + hungCalls +
           notInStep + reconnections;
  }
};

ZelkoSoakFigures runZelkoSoak(const ZelkoSoakOptions& options);

// The figures as the soak tool prints them.
std::string describe(const ZelkoSoakFigures& figures);

}  // namespace machinetest
