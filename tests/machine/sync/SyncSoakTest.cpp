// The soak of both synchronous modules for a fixed seed: a few hundred random jobs each, with
// stops and noise at random moments, none of which may find a fault.
#include <gtest/gtest.h>

#include "SyncSoak.h"

namespace machinetest {
namespace {

constexpr std::uint64_t kSeed = 1;
constexpr int kJobs = 200;

void soak(int modul) {
  const SyncSoakFigures f = runSyncSoak(modul, kSeed, kJobs);
  EXPECT_EQ(f.jobs, kJobs);
  EXPECT_EQ(f.wrongPositions, 0);
  EXPECT_EQ(f.droppedCommands, 0);
  EXPECT_EQ(f.waitsEndedRunning, 0);
  EXPECT_EQ(f.outputsLeftOn, 0);
  EXPECT_EQ(f.hungCalls, 0);
  EXPECT_EQ(f.unexplainedFailures, 0);
  for (const auto& finding : f.findings) ADD_FAILURE() << finding;
  // A soak that met no stop and no fault would prove little.
  EXPECT_GT(f.stops, kJobs / 4);
  EXPECT_GT(f.stoppedJobs, 0);
  EXPECT_GT(f.faults, 0);
}

TEST(SyncSoak, EveryBerylJobDoesWhatItWasTold) { soak(2); }

TEST(SyncSoak, EveryKyroJobDoesWhatItWasTold) { soak(3); }

}  // namespace
}  // namespace machinetest
