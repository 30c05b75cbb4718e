// A decelerated stop on a unit that runs down over the ramp last sent and drops whatever comes
// meanwhile, on Beryl and on Kyro: the stopped or failed run's way out switches the spindle off
// once the unit has come to rest, the next move goes its whole length, and no position is read
// while the unit still runs down, however the unit answers the stop, in whatever order stops come,
// with noise during the hold, and on a driver's clock a little faster than the unit's. A unit
// that says it came to rest ends the hold before the ramp's end.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SyncJobRig.h"
#include "machine/FailureCodes.h"
#include "machine/TraceLog.h"
#include "panel/CncMotion.h"
#include "panel/MainFormState.h"
#include "panel/MillingRun.h"
#include "panel/ObjectTypes.h"
#include "panel/PropertyRows.h"
#include "support/RecordingCanvas.h"

namespace machinetest {
namespace {

using namespace std::chrono_literals;

using SyncRunDown = SyncJobRig;

TEST_F(SyncRunDown, TheWayOutOfAStoppedOrFailedRunReachesTheUnitOnceItHasRunDown) {
  const struct {
    const char* name;
    bool busy;                          // the unit answers the stop busy while it runs down
    std::chrono::milliseconds delay;    // the stop's answer comes this much later
    std::optional<std::string> answer;  // the unit's own answer to the stop instead
    bool fault;                         // the run fails instead: a garbled line while the unit runs
  } kinds[] = {
      {"the stop answered idle", false, 0ms, std::nullopt, false},
      {"the stop answered busy", true, 0ms, std::nullopt, false},
      {"the stop's idle answer late", false, 150ms, std::nullopt, false},
      {"the stop answered by two idle lines", false, 0ms, std::string("\x02\r\x02\r"), false},
      {"the stop not answered", false, 0ms, std::string(), false},
      {"a failed run", false, 0ms, std::nullopt, true},
  };
  for (const int modul : {2, 3}) {
    for (const auto& kind : kinds) {
      SCOPED_TRACE(modelName(modul) + kind.name);
      ASSERT_TRUE(connect(modul, 200));
      sim->setRunDown(true, kind.busy, kind.delay);
      if (kind.answer) sim->answerWith("@B", *kind.answer);

      std::atomic<int> pace{0};
      std::atomic<bool> recording{false};
      panel::TMainFormState form;
      testsupport::RecordingCanvas canvas;
      panel::CncMotion motion{form, panel::MotionEnvironment{layer, stop, pace, recording, canvas, pauses}};
      const panel::ObjectTypeTable types = panel::standardObjectTypes();
      panel::RunContext context{form, types, layer, motion};
      form.Dokumenttyp = panel::DocumentKind::Panel;
      form.SpindelmotorCheckBox.Checked = true;
      panel::appendObjectRow(form, "PUNKT", {{1, "5.00"}, {2, "5.00"}, {3, "-1.00"}});

      sim->setMoveDuration(30s);
      auto run = onThread([&context] { return panel::fraesenAusfuehren(context); });
      ASSERT_TRUE(sim->waitForMotion(true, kGuard));
      ASSERT_TRUE(sim->outputs()[1]);
      if (kind.fault) {
        // The move's end in a garbled line: the wait cannot tell whether the unit still runs.
        sim->sendRaw("\xFF\x02\r");
      } else {
        layer.Achsen_anhalten();
      }
      const auto ran = finished(run);
      ASSERT_TRUE(ran) << "hangs";
      EXPECT_EQ(ran->value, kind.fault ? machine::COMMUNICATION_ERROR : 0);
      EXPECT_FALSE(sim->moving());
      EXPECT_EQ(sim->outputs(), peers::SyncSim::Outputs{}) << machine::Steuerzeichen_darstellen(sim->received());
      expectNothingDroppedOrReadMoving();

      // The next job's first move goes its whole length from where the unit came to rest.
      const auto rest = sim->positions();
      sim->setMoveDuration(20ms);
      auto next = onThread([this] {
        layer.Vektorfahrt_ausfuehren(1, 1, 100, 0, 0, 1);
        return layer.Position_abfragen('x');
      });
      const auto moved = finished(next);
      ASSERT_TRUE(moved) << "hangs";
      EXPECT_EQ(moved->code, 0);
      EXPECT_EQ(moved->value, rest[0] + 100);
      EXPECT_EQ(sim->positions()[0], rest[0] + 100);
      expectNothingDroppedOrReadMoving();
    }
  }
}

// A decelerated stop pressed while the job waits for a move's end, on a unit that answers it busy
// and says with an idle line when it has come to rest: the hold ends there, and the way out
// switches the spindle off without waiting out the whole ramp (here 60000 ms, over a minute).
// The driver's time stands once the stop is out, so that only the unit's lines can end the hold.
// Whether the wait for the move's end has begun to read the stop's answer when it sees the stop
// depends on the moment; the stop is made a few times, and each must end the hold.
TEST_F(SyncRunDown, AUnitThatSaysItCameToRestEndsTheHoldOfAStopMadeDuringAWait) {
  for (const int modul : {2, 3}) {
    for (int attempt = 1; attempt <= 5; ++attempt) {
      SCOPED_TRACE(modelName(modul) + "attempt " + std::to_string(attempt));
      ASSERT_TRUE(connect(modul, 60000));
      sim->setRunDown(true, true);
      layer.Ausgangssignal_setzen(1, 1);
      layer.Befehle_ausfuehren();
      sim->setMoveDuration(30s);
      auto job = onThread([this] {
        int code = 0;
        try {
          layer.Vektorfahrt_ausfuehren(1, 1, 400, 0, 0, 1);
        } catch (int thrown) {
          code = thrown;
        }
        layer.allOutputsOff();
        return code;
      });
      ASSERT_TRUE(sim->waitForMotion(true, kGuard));
      // The move's answer is read, and the wait for its end looks at the line.
      ASSERT_TRUE(sim->waitUntilTaken(kGuard));
      ASSERT_TRUE(time->waitForReadings(time->readings() + 3, kGuard));
      sim->clearLog();
      layer.Achsen_anhalten();
      ASSERT_TRUE(received("@B"));
      time->freeze();
      // Busy since the stop, and now at rest.
      sim->finishMotion();
      // Only a hang runs this out: the hold can no longer end by time.
      const bool spindleOffSent = received(spindleOff());
      EXPECT_TRUE(spindleOffSent) << "the way out still waits out the ramp; the unit received "
                                  << machine::Steuerzeichen_darstellen(sim->received());
      if (!spindleOffSent) {
        // The driver's time jumps past the hold, which ends the job.
        time->thaw(100'000'000);
        ASSERT_TRUE(finished(job)) << "hangs";
        break;
      }
      time->thaw();
      const auto outcome = finished(job);
      ASSERT_TRUE(outcome) << "hangs";
      EXPECT_EQ(outcome->code, 0);
      EXPECT_EQ(outcome->value, machine::USER_ABORT);
      EXPECT_FALSE(sim->outputs()[1]);
    }
  }
}

// Stops of every order while a move runs on a unit that runs down over its ramp, a ramp of 0, a
// second stop during the hold with a new ramp on its way, noise during the hold, and a driver's
// clock a little faster than the unit's. The job ends by the stop, its way out switches the
// spindle off, and the unit drops nothing.
TEST_F(SyncRunDown, EveryStopLetsTheWayOutReachTheUnitAndNothingHangs) {
  const struct {
    const char* name;
    int ramp;
    std::function<void()> play;    // the stops and the unit's lines, while the move runs
    std::function<void()> wayOut;  // what the job's way out does before the outputs
  } cases[] = {
      {"a ramp of 0", 0, [this] { layer.Achsen_anhalten(); }, {}},
      {"@B, then @S",
       2000,
       [this] {
         layer.Achsen_anhalten();
         ASSERT_TRUE(received("@B"));
         layer.Achsen_sofort_stoppen();
       },
       {}},
      {"@S, then @B",
       2000,
       [this] {
         layer.Achsen_sofort_stoppen();
         ASSERT_TRUE(received("@S"));
         layer.Achsen_anhalten();
       },
       {}},
      {"a second @B during the hold, a shorter ramp on its way", 1000,
       [this] {
         const std::uint64_t slept = time->sleeps();
         layer.Achsen_anhalten();
         // The way out waits out the hold before its new ramp goes.
         ASSERT_TRUE(time->waitForSleeps(slept + 1, kGuard));
         layer.Achsen_anhalten();
       },
       [this] { layer.Rampenlaenge_einstellen(0); }},
      {"noise during the hold",
       300,
       [this] {
         layer.Achsen_anhalten();
         ASSERT_TRUE(received("@B"));
         sim->sendRaw("\xFF");
         sim->sendRaw("ju\x03nk\r");
       },
       {}},
      {"the driver's clock 5 % faster than the unit's",
       1000,
       [this] {
         time->setRate(1.05);
         layer.Achsen_anhalten();
       },
       {}},
  };
  for (const int modul : {2, 3}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(modelName(modul) + c.name);
      ASSERT_TRUE(connect(modul, c.ramp));
      sim->setRunDown(true);
      layer.Ausgangssignal_setzen(1, 1);
      layer.Befehle_ausfuehren();
      ASSERT_TRUE(sim->outputs()[1]);
      sim->setMoveDuration(30s);
      sim->clearLog();
      auto job = onThread([this, &c] {
        int code = 0;
        try {
          layer.Vektorfahrt_ausfuehren(1, 1, 400, 0, 0, 1);
        } catch (int thrown) {
          code = thrown;
        }
        if (c.wayOut) c.wayOut();
        layer.allOutputsOff();
        return code;
      });
      ASSERT_TRUE(sim->waitForMotion(true, kGuard));
      c.play();
      const auto outcome = finished(job);
      ASSERT_TRUE(outcome) << "hangs";
      EXPECT_EQ(outcome->code, 0);
      EXPECT_EQ(outcome->value, machine::USER_ABORT);
      EXPECT_FALSE(sim->moving());
      EXPECT_FALSE(sim->outputs()[1]) << machine::Steuerzeichen_darstellen(sim->received());
      expectNothingDroppedOrReadMoving();
    }
  }
}

}  // namespace
}  // namespace machinetest
