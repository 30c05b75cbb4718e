// A decelerated stop on a unit that runs down over the ramp last sent and drops whatever comes
// meanwhile, on Beryl and on Kyro: the stopped or failed run's way out switches the spindle off
// once the unit has come to rest, the next move goes its whole length, and no position is read
// while the unit still runs down, however the unit answers the stop.
#include <chrono>
#include <optional>
#include <string>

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
      SCOPED_TRACE(std::string(modul == 2 ? "Beryl: " : "Kyro: ") + kind.name);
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

}  // namespace
}  // namespace machinetest
