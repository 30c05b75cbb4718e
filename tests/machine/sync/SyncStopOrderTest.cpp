// A stop that meets a move's own end, in each order of lines the unit may send around it, on
// Beryl and on Kyro: the job after it gets every answer of its own, waits for each move to its end,
// and reads every position as the unit has it.
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "SyncRig.h"
#include "machine/FailureCodes.h"
#include "machine/TraceLog.h"
#include "support/ManualClock.h"

namespace machinetest {
namespace {

using namespace std::chrono_literals;

constexpr int kStart = 100;
const std::string kIdle = "\x02\r";

class SyncStopOrder : public SyncRig {
 protected:
  machine::SyncSerialModule& unit(bool isKyro) {
    machine::SyncSerialModule& driver = isKyro ? static_cast<machine::SyncSerialModule&>(kyro(clock)) : beryl(clock);
    sim->setPositions({kStart, 0, 0, 0});
    sim->setMoveDuration(30s);
    return driver;
  }
  // The driver's clock stands still: no answer is ever given up for silence.
  testsupport::ManualClock clock;
};

TEST_F(SyncStopOrder, TheJobAfterAStopReadsThePositionsTheUnitHas) {
  using Play = std::function<void(machine::SyncSerialModule&, peers::SyncSim&)>;
  // The move ends and is stopped before the driver has read its idle line: the unit's lines come
  // together once the stop is in.
  const auto endThenStop = [&](auto& d, auto& unit) {
    unit.holdOutput(true);
    unit.finishMotion();
    d.Achsen_anhalten();
    EXPECT_TRUE(received("@B"));
    unit.holdOutput(false);
  };
  const struct {
    const char* name;
    Play play;   // the stop and the unit's lines, while a move of +400 is awaited
    int stands;  // where the unit stands afterwards
  } orders[] = {
      {"the move's end, then the stop's answer", [&](auto& d, auto& unit) { endThenStop(d, unit); }, kStart + 400},
      // Both lines come before the unit answers anything after the stop.
      {"the stop's answer, then an idle line",
       [&](auto& d, auto& unit) {
         unit.answerWith("@B", kIdle + kIdle);
         d.Achsen_anhalten();
         EXPECT_TRUE(received("@B"));
       },
       kStart},
      {"the move's end in place of the stop's answer",
       [&](auto& d, auto& unit) {
         unit.answerWith("@B", "");
         endThenStop(d, unit);
       },
       kStart + 400},
      {"two stops",
       [&](auto& d, auto& unit) {
         unit.holdOutput(true);
         d.Achsen_anhalten();
         d.Achsen_sofort_stoppen();
         EXPECT_TRUE(received("@S"));
         unit.holdOutput(false);
       },
       kStart},
      {"a stop never answered",
       [&](auto& d, auto& unit) {
         unit.answerWith("@B", "");
         d.Achsen_anhalten();
         EXPECT_TRUE(received("@B"));
       },
       kStart},
      {"a stop after the move's end was read",
       [&](auto& d, auto& unit) {
         unit.finishMotion();
         EXPECT_TRUE(unit.waitUntilTaken(kGuard));
         d.Achsen_anhalten();
         EXPECT_TRUE(received("@B"));
       },
       kStart + 400},
  };
  for (const bool isKyro : {false, true}) {
    for (const auto& order : orders) {
      // The job as the jogging dialog runs it (the jog speed first) and as a milling job does.
      for (const bool speedFirst : {false, true}) {
        SCOPED_TRACE(std::string(isKyro ? "Kyro: " : "Beryl: ") + order.name + (speedFirst ? ", speed first" : ""));
        auto& driver = unit(isKyro);
        auto moved = onThread([&driver] {
          driver.Vektorfahrt_ausfuehren(1, 2, 400, 0, 0, 1);
          driver.Warten_bis_bereit();
          return std::vector<int>{};
        });
        ASSERT_TRUE(sim->waitForMotion(true, kGuard));
        order.play(driver, *sim);
        const auto stopped = finished(moved);
        ASSERT_TRUE(stopped) << "hangs";
        EXPECT_EQ(stopped->code, 0);
        EXPECT_FALSE(sim->moving());
        EXPECT_EQ(sim->positions()[0], order.stands);

        // Each move is awaited to its end, which the unit reports by itself after a while.
        sim->setMoveDuration(50ms);
        auto job = onThread([&driver, speedFirst] {
          if (speedFirst) driver.Endgeschwindigkeit_einstellen(8, 300);
          std::vector<int> read;
          for (int move = 0; move < 2; ++move) {
            driver.Vektorfahrt_ausfuehren(1, 1, 100, 0, 0, 1);
            driver.Warten_bis_bereit();
            read.push_back(driver.Wert_abfragen('x'));
          }
          return read;
        });
        const auto done = finished(job);
        ASSERT_TRUE(done) << "hangs";
        EXPECT_EQ(done->code, 0);
        EXPECT_EQ(done->value, (std::vector<int>{order.stands + 100, order.stands + 200}))
            << "the unit received " << machine::Steuerzeichen_darstellen(sim->received());
        EXPECT_EQ(sim->positions()[0], order.stands + 200);
        EXPECT_FALSE(sim->moving());
        EXPECT_FALSE(driver.busy());
      }
    }
  }
}

}  // namespace
}  // namespace machinetest
