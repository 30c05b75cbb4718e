// zelko-soak: the protocol driver's soak for any number of jobs and any seed
// ("zelko-soak [jobs] [seed]"; 10000 jobs and seed 45 by default). It prints the figures, every
// failed check with its job, and how long the run took; it exits with 1 when a check failed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "ZelkoSoak.h"

int main(int argc, char** argv) {
  machinetest::ZelkoSoakOptions options;
  options.jobs = argc > 1 ? std::atoi(argv[1]) : 10000;
  options.seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 45;
  options.report = [](const std::string& report) { std::cerr << report << std::flush; };
  options.progress = [](int done) {
    if (done % 500 == 0) std::cout << done << " jobs" << std::endl;
  };
  const auto start = std::chrono::steady_clock::now();
  const machinetest::ZelkoSoakFigures figures = machinetest::runZelkoSoak(options);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "seed " << options.seed << ", " << machinetest::describe(figures);
  std::printf("%.1f s\n", seconds);
  return figures.failedChecks() == 0 && figures.jobs == options.jobs ? 0 : 1;
}
