// sync-sim: the simulated synchronous interface module (Beryl or Kyro) on its own. It prints the
// device path of its pseudo-terminal, then every command it receives and the position after each
// motion, and serves until SIGINT or SIGTERM. "sync-sim [beryl|kyro] [move ms] [--stop-twice]
// [--run-down] [--stop-busy]"; with --stop-twice the unit answers every stop with two idle lines,
// as one that meets a move's own end does; with --run-down a decelerated stop runs down over the
// ramp last set, answered idle, or busy with --stop-busy.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "SimMain.h"
#include "SyncSim.h"
#include "machine/TraceLog.h"

int main(int argc, char** argv) {
  // Blocked before the serving thread starts, so that only the wait below receives them.
  const sigset_t signals = peers::blockTermination();

  std::string model = "beryl";
  int moveMs = 500;
  bool stopTwice = false;
  bool runDown = false;
  bool stopBusy = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--stop-twice") {
      stopTwice = true;
    } else if (arg == "--run-down") {
      runDown = true;
    } else if (arg == "--stop-busy") {
      runDown = true;
      stopBusy = true;
    } else if (arg == "beryl" || arg == "kyro") {
      model = arg;
    } else {
      moveMs = std::atoi(arg.c_str());
    }
  }
  peers::SyncSim sim(model == "kyro" ? "Vorudoz V1.1" : "Korund-Beryl V2.4", std::chrono::milliseconds(moveMs));
  sim.setRunDown(runDown, stopBusy);
  if (stopTwice) {
    sim.answerWith("@B", "\x02\r\x02\r");
    sim.answerWith("@S", "\x02\r\x02\r");
  }
  sim.onEvent([](const peers::SyncCommand& c, const peers::SyncSim::Positions& p) {
    if (c.terminator == 0) {
      std::printf("   stands at x %d, y %d, z %d\n", p[0], p[1], p[2]);
    } else {
      std::printf("<- %s%s\n", machine::Steuerzeichen_darstellen(c.text).c_str(),
                  c.terminator == 0x01 ? " <EXEC>" : "");
    }
    std::fflush(stdout);
  });
  std::cout << sim.devicePath() << std::endl;

  peers::waitForTermination(signals);
  return 0;
}
