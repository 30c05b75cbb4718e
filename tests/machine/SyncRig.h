// Test fixture: the real Beryl and Kyro drivers on COM9, which resolves to a simulated module's
// pseudo-terminal, with scripted UI services, a queue dispatcher played by the test thread and
// the real clock (the one-second silence is real time) unless the test gives its own.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "SyncSim.h"
#include "machine/sync/TBeryl.h"
#include "machine/sync/TKyro.h"
#include "support/QueueDispatcher.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"

namespace machinetest {

inline constexpr const char* kSyncPort = "COM9";
inline constexpr const char* kBerylKennung = "Korund-Beryl V2.4";
inline constexpr const char* kKyroKennung = "Vorudoz V1.1";

inline std::string cr(const std::string& text) { return text + '\r'; }
inline std::string exec(const std::string& text) { return text + '\x01'; }

// What a call of the driver on a thread of its own gave, as a worker or the GUI thread makes it:
// its result, or the failure code it threw.
template <typename T>
struct Outcome {
  T value{};
  int code = 0;
};

class SyncRig : public ::testing::Test {
 protected:
  // The simulated unit answers with `kennung` to "@V".
  void attach(const std::string& kennung) {
    sim = std::make_unique<peers::SyncSim>(kennung);
    ::setenv("VELTRIS_COM9", sim->devicePath().c_str(), 1);
  }
  // A Beryl (or Kyro) driver connected to a simulated unit of its own kind.
  machine::TBeryl& beryl(platform::Clock& clock = platform::systemClock()) {
    attach(kBerylKennung);
    berylDriver = std::make_unique<machine::TBeryl>(ui, gui, clock);
    EXPECT_TRUE(berylDriver->Verbinden(kSyncPort));
    return *berylDriver;
  }
  machine::TKyro& kyro(platform::Clock& clock = platform::systemClock()) {
    attach(kKyroKennung);
    kyroDriver = std::make_unique<machine::TKyro>(ui, gui, clock);
    EXPECT_TRUE(kyroDriver->Verbinden(kSyncPort));
    return *kyroDriver;
  }

  // Wide enough that only a hang runs it out.
  static constexpr auto kGuard = std::chrono::seconds(20);

  template <typename Call>
  static auto onThread(Call call) {
    using T = std::invoke_result_t<Call&>;
    return std::async(std::launch::async, [call = std::move(call)]() mutable {
      try {
        return Outcome<T>{call(), 0};
      } catch (int code) {
        return Outcome<T>{T{}, code};
      }
    });
  }
  // The outcome once the call has returned. Should it hang, the unit's line hangs up, which ends
  // whatever the driver waits for: the test fails instead of waiting for ever. The unit stays, and
  // so does its clock, which the driver may keep time on.
  template <typename T>
  std::optional<Outcome<T>> finished(std::future<Outcome<T>>& call) {
    if (call.wait_for(kGuard) == std::future_status::ready) return call.get();
    sim->hangUp();
    call.wait();
    return std::nullopt;
  }
  bool received(const std::string& text, int count = 1) { return sim->waitForCommand(text, kGuard, count); }

  testsupport::ProgramFolder folder;
  testsupport::ScriptedUi ui;
  testsupport::QueueDispatcher gui;
  std::unique_ptr<peers::SyncSim> sim;
  std::unique_ptr<machine::TBeryl> berylDriver;
  std::unique_ptr<machine::TKyro> kyroDriver;
};

}  // namespace machinetest
