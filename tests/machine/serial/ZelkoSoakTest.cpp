// The protocol driver's soak in the test run: a fixed seed and a few hundred jobs (fewer under a
// sanitizer), every check kept.
#include <gtest/gtest.h>

#include <string>

#include "ZelkoSoak.h"

namespace machinetest {
namespace {

TEST(ZelkoSoak, RandomJobsWithFaultsOnTheLineKeepEveryCheck) {
  ZelkoSoakOptions options;
  options.seed = 45;
  options.jobs = ZELKO_SOAK_JOBS;
  std::string reports;
  options.report = [&](const std::string& report) { reports += report; };
  const ZelkoSoakFigures figures = runZelkoSoak(options);
  EXPECT_EQ(figures.jobs, options.jobs) << reports;
  EXPECT_EQ(figures.failedChecks(), 0) << describe(figures) << reports;
  // The jobs met what they were to meet.
  EXPECT_GT(figures.faults, 0);
  EXPECT_GT(figures.strayLines, 0);
  EXPECT_GT(figures.stopsDuringMotion, 0);
  EXPECT_GT(figures.movesDone, 0);
  EXPECT_GT(figures.movesStopped, 0);
  EXPECT_GT(figures.reads, 0);
}

}  // namespace
}  // namespace machinetest
