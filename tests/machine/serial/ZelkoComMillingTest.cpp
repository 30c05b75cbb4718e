// A small panel document milled end to end over the line: the real command layer, connected
// through the real back-end factory, drives the simulated controller; the simulator's positions
// show where the tool went. And the stop button's halt during a move of the run.
#include <algorithm>
#include <atomic>
#include <functional>

#include "ZelkoJobRig.h"
#include "machine/CommandLayer.h"
#include "machine/DefaultBackendFactory.h"
#include "machine/FailureCodes.h"
#include "machine/MachineParameters.h"
#include "panel/CncMotion.h"
#include "panel/MainFormState.h"
#include "panel/MillingFrame.h"
#include "panel/MillingRun.h"
#include "panel/ObjectType.h"
#include "panel/PropertyRows.h"
#include "panel/RowCells.h"
#include "support/QueueDispatcher.h"
#include "support/RecordingCanvas.h"

namespace machinetest {
namespace {

// A plunge point: x, y and depth in cells 1-3, milled through the shared contour frame.
struct PointType {
  struct Record : panel::RowBasis {
    int row = 0;
    double x = 0.0;
    double y = 0.0;
    double tiefe = 0.0;
  };
  static std::optional<Record> Lesen(const panel::TMainFormState& form, const panel::StringGrid& grid, int row) {
    if (grid.Cells(0, row) != "PUNKT") return std::nullopt;
    Record r;
    static_cast<panel::RowBasis&>(r) = panel::readRowBasis(grid, row);
    r.row = row;
    r.x = panel::shiftedX(form, panel::cellNumber(grid, 1, row));
    r.y = panel::shiftedY(form, panel::cellNumber(grid, 2, row));
    r.tiefe = panel::cutDepth(grid, 3, row);
    return r;
  }
  // Runs on the job's thread before row `row` is milled; empty: nothing.
  static inline std::function<void(int row)> beforeRow;
  static void Fraesen(panel::MillContext& context, const Record& r) {
    if (beforeRow) beforeRow(r.row);
    panel::millContour(context, r.Modus, r.tiefe >= 0.0, r.x, r.y, r.tiefe, [] {});
  }
};

class ZelkoMilling : public ZelkoJobRig {
 protected:
  ZelkoMilling() {
    // The workpiece zero lies at (10, 20, 5) mm.
    params.xWerkstücknullpunkt = 10.0;
    params.yWerkstücknullpunkt = 20.0;
    params.zWerkstücknullpunkt = 5.0;
    form.Abmessungen.Sicherheitsebene = 2.0;
    form.Dokumenttyp = panel::DocumentKind::Panel;
    form.SpindelmotorCheckBox.Checked = true;
    form.KuehlmittelpumpeCheckBox.Checked = true;
    types[panel::KonturTyp::Punkt] = panel::makeObjectTypeEntry<PointType>();
    panel::appendObjectRow(form, "PUNKT", {{1, "5.00"}, {2, "5.00"}, {3, "-1.00"}});
    panel::appendObjectRow(form, "PUNKT", {{1, "20.00"}, {2, "10.00"}, {3, "-2.00"}});
  }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(connectLayer());
    layer.Version_abfragen();
  }
  void TearDown() override { PointType::beforeRow = nullptr; }

  // How often a move ended with the tool at (x, y, z) steps.
  int visits(int x, int y, int z) const {
    const auto history = sim.positionHistory();
    return static_cast<int>(std::count(history.begin(), history.end(), peers::ZelkoSim::Positions{x, y, z, 0}));
  }

  panel::ObjectTypeTable types;
  panel::RunContext context{form, types, layer, motion};
};

TEST_F(ZelkoMilling, ADocumentIsMilledOverTheLine) {
  EXPECT_EQ(params.Verbindungstext, "Cobalt-Kyro V1.0");  // the answer's ACK is not shown
  EXPECT_EQ(panel::fraesenAusfuehren(context), 0);

  const auto commands = sim.commands();
  const auto moves = std::count_if(commands.begin(), commands.end(), [](const std::string& c) { return c[0] == 'L'; });
  EXPECT_GT(moves, 4);
  // Every move ran to its end on the controller.
  EXPECT_EQ(static_cast<long>(sim.positionHistory().size()), moves);
  // Each point is reached at travel height, 3 mm above the workpiece zero of 5 mm, and cut to its
  // depth (z counts downwards).
  EXPECT_EQ(visits(6000, 10000, 1200), 2);
  EXPECT_EQ(visits(6000, 10000, 2400), 1);
  EXPECT_EQ(visits(12000, 12000, 1200), 1);
  EXPECT_EQ(visits(12000, 12000, 2800), 1);
  // Spindle on before the first move, coolant around each cut, everything off at the end.
  const auto firstMove =
      std::find_if(commands.begin(), commands.end(), [](const std::string& c) { return c[0] == 'L'; });
  EXPECT_NE(std::find(commands.begin(), firstMove, "A1,1"), firstMove);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "A2,1"), 2);
  EXPECT_EQ(commands.back(), "A2,0");
  // The run ends at the workpiece zero, as the controller reports it when asked.
  const auto end = sim.positions();
  EXPECT_EQ(end[0], 4000);
  EXPECT_EQ(end[1], 8000);
  EXPECT_EQ(layer.Position_abfragen('x'), end[0]);
  EXPECT_EQ(layer.Position_abfragen('z'), end[2]);
}

TEST_F(ZelkoMilling, AHaltDuringAMoveEndsTheRunWithTheStopCode) {
  sim.setMoveDuration(60s);
  auto run = onWorker([&] { panel::cncFraesen(context); });
  ASSERT_TRUE(sim.waitForAnswer(std::string(1, kNak), kPatience));
  layer.Achsen_anhalten();
  ASSERT_EQ(run.wait_for(kPatience), std::future_status::ready);
  EXPECT_EQ(run.get(), machine::USER_ABORT);
  EXPECT_FALSE(sim.moving());
  // The link is still in step for what the stop path sends next.
  layer.Ausgangssignal_setzen(1, 0);
}

// The stop button pressed while the job stands between two moves finds a standing controller:
// its halt stops nothing, so the job's next move must not be sent at all, or it would run its
// whole length before the stop is noticed.
TEST_F(ZelkoMilling, AStopBetweenTwoMovesSendsNoFurtherMotion) {
  PointType::beforeRow = [this](int row) {
    if (row == 2) layer.Achsen_anhalten();
  };
  EXPECT_EQ(codeOf([&] { panel::cncFraesen(context); }), machine::USER_ABORT);
  const auto commands = sim.commands();
  const auto halt = std::find(commands.begin(), commands.end(), "@B");
  ASSERT_NE(halt, commands.end());
  EXPECT_EQ(std::count_if(halt, commands.end(), [](const std::string& c) { return c[0] == 'L' || c[0] == '$'; }), 0);
  EXPECT_FALSE(bAbbruch.load());
}

// How a job, a homing run and the homing dialog's cancel end when a stop meets them on the line, or
// a setting is answered with NAK: a motion a stop cut short ends as a stop, never as done; no
// motion follows a cancel onto the line; and whatever happened, the way out (the three outputs
// off) still goes, unless the controller answers neither a stop nor its motion, which closes the
// link.
class ZelkoWayOut;

struct WayOutCase {
  const char* name;
  // Runs the job or homing run against the faults it sets; gives its code.
  std::function<std::optional<int>(ZelkoWayOut&)> run;
  std::optional<int> expected;
  bool linkStays = true;
};

class ZelkoWayOut : public ZelkoMilling, public ::testing::WithParamInterface<WayOutCase> {
 public:
  using ZelkoMilling::bAbbruch;
  using ZelkoMilling::context;
  using ZelkoMilling::layer;
  using ZelkoMilling::onWorker;
  using ZelkoMilling::sim;
  using ZelkoMilling::zelko;

  // Runs `job` on a worker until the controller has started a motion, then `stop`; gives the job's
  // code.
  std::optional<int> stoppedDuringAMotion(const std::function<std::optional<int>()>& job,
                                          const std::function<void()>& stop) {
    sim.setMoveDuration(60s);
    std::optional<int> code;
    auto done = onWorker([&] { code = job(); });
    EXPECT_TRUE(sim.waitForAnswer(std::string(1, kNak), kPatience));
    stop();
    if (done.wait_for(kPatience) != std::future_status::ready) {
      ADD_FAILURE() << "the job did not end";
      return std::nullopt;
    }
    EXPECT_EQ(done.get(), std::nullopt);
    return code;
  }

  std::optional<int> milled() { return panel::fraesenAusfuehren(context); }
  std::optional<int> homed() {
    return codeOf([&] { layer.Referenzfahrt_Reihenfolge(1, 1, 1, 0); });
  }

  long received(const std::string& command) const {
    const auto commands = sim.commands();
    return std::count(commands.begin(), commands.end(), command);
  }
};

TEST_P(ZelkoWayOut, EndsAsItShouldAndTheOutputsGoOff) {
  zelko().setSendWait(300ms);
  zelko().setStopAnswerLimit(300ms);
  EXPECT_EQ(GetParam().run(*this), GetParam().expected);
  EXPECT_EQ(zelko().linkOpen(), GetParam().linkStays);
  if (!GetParam().linkStays) return;
  EXPECT_FALSE(bAbbruch.load());
  EXPECT_EQ(codeOf([&] { layer.allOutputsOff(); }), std::nullopt);
  const auto outputs = sim.outputs();
  EXPECT_FALSE(outputs[1] || outputs[2] || outputs[3]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZelkoWayOut,
    ::testing::Values(
        // The cancel comes while the homing run waits for the answer to the setting before it:
        // the stop goes, and the run stays off the line.
        WayOutCase{"ACancelWhileTheHomingRunWaitsForItsChannel",
                   [](ZelkoWayOut& rig) {
                     rig.zelko().setSendWait(10s);
                     rig.sim.addFault(peers::SimFault::held("#E9"));
                     EXPECT_EQ(codeOf([&] { rig.layer.Referenzgeschwindigkeit_einstellen(800); }),
                               machine::WAIT_TIMEOUT);
                     auto homing = rig.onWorker([&] { rig.layer.Referenzfahrt_Reihenfolge(1, 1, 1, 0); });
                     rig.layer.Achsen_sofort_stoppen();
                     EXPECT_TRUE(rig.sim.waitForCommand("@S", kPatience));
                     rig.sim.releaseHeld();
                     EXPECT_EQ(homing.wait_for(kPatience), std::future_status::ready);
                     const auto code = homing.get();
                     EXPECT_EQ(rig.received("$Hzxy"), 0);
                     rig.zelko().setSendWait(300ms);
                     return code;
                   },
                   machine::USER_ABORT},
        // "@RS" ends the homing run's wait with the answer so far and "!": the run is stopped, not
        // done.
        WayOutCase{"AHomingRunCutShortByTheCancel",
                   [](ZelkoWayOut& rig) {
                     const auto code = rig.stoppedDuringAMotion([&] { return rig.homed(); },
                                                                [&] { rig.layer.Achsen_sofort_stoppen(); });
                     EXPECT_FALSE(rig.sim.moving());
                     return code;
                   },
                   machine::USER_ABORT},
        // The controller answers the stop, but the stopped move's final answer never comes: given
        // up after the stop's bound, the job ends as stopped and switches the outputs off.
        WayOutCase{"AStopWhoseFinalAnswerNeverComes",
                   [](ZelkoWayOut& rig) {
                     rig.sim.addFault(peers::SimFault::finals("@B", 0));
                     const auto code =
                         rig.stoppedDuringAMotion([&] { return rig.milled(); }, [&] { rig.layer.Achsen_anhalten(); });
                     EXPECT_GE(rig.received("A1,0"), 1);
                     return code;
                   },
                   0},
        // Neither the stop nor the move is answered: nothing on the line can be trusted, and the
        // link is closed so that the job ends.
        WayOutCase{"NeitherTheStopNorTheMotionAnswered",
                   [](ZelkoWayOut& rig) {
                     rig.sim.addFault(peers::SimFault::finals("@B", 0));
                     rig.sim.addFault(peers::SimFault::silence("@B"));
                     return rig.stoppedDuringAMotion([&] { return rig.milled(); },
                                                     [&] { (void)codeOf([&] { rig.layer.Achsen_anhalten(); }); });
                   },
                   machine::WAIT_FAILED, false},
        // The coolant pump's output answered NAK while the spindle runs: the job fails with 1009,
        // and its way out switches every output off, the first after its send wait.
        WayOutCase{"ANakToAnOutputDuringTheJob",
                   [](ZelkoWayOut& rig) {
                     rig.sim.addFault(peers::SimFault::wrong("A2,1", std::string(1, machine::kZelkoNak)));
                     const std::optional<int> code = rig.milled();
                     EXPECT_EQ(rig.received("A1,1"), 1);
                     EXPECT_GE(rig.received("A1,0"), 1);
                     return code;
                   },
                   machine::ACK_ERROR},
        // The coolant pump's answer is lost: the first output of the way out waits its send wait
        // for it and fails unsent, and is sent once more.
        WayOutCase{"AnAnswerLostBeforeTheWayOut",
                   [](ZelkoWayOut& rig) {
                     rig.sim.addFault(peers::SimFault::silence("A2,1"));
                     const std::optional<int> code = rig.milled();
                     EXPECT_EQ(rig.received("A1,0"), 1);
                     EXPECT_FALSE(rig.sim.outputs()[1]);
                     return code;
                   },
                   machine::WAIT_TIMEOUT}),
    [](const auto& param) { return std::string(param.param.name); });

// A position answer that holds no whole number is no position: the cut that would start from it
// ends with COMMUNICATION_ERROR before anything moves. Taken for 0, or for the digits it begins
// with, it would have sent the cut from where the machine is not.
struct PositionAnswerCase {
  const char* name;
  const char* answer;  // the controller's answer to "@Lx", before its ACK
};

class ZelkoPositionAnswer : public ZelkoJobRig, public ::testing::WithParamInterface<PositionAnswerCase> {
 protected:
  void SetUp() override {
    params.xWerkstücknullpunkt = 0.0;
    params.yWerkstücknullpunkt = 0.0;
    params.zWerkstücknullpunkt = 0.0;
    params.zWZLdelta = 0.0;
    ASSERT_NO_FATAL_FAILURE(connectLayer());
    layer.Vektorfahrt_ausfuehren(1, 1, 4000, 0, 0, 1);
    ASSERT_EQ(sim.positions()[0], 4000);
  }
};

TEST_P(ZelkoPositionAnswer, EndsTheCutBeforeItMoves) {
  sim.addFault(peers::SimFault::wrong("@Lx", std::string(GetParam().answer) + kAck));
  const std::size_t before = sim.commands().size();
  // To x = 10 mm, where the machine already stands.
  EXPECT_EQ(codeOf([&] { motion.cncLineTo(1, 10.0, 0.0, 0.0); }), machine::COMMUNICATION_ERROR);
  EXPECT_EQ(sim.positions()[0], 4000);
  const auto commands = sim.commands();
  EXPECT_EQ(std::count_if(commands.begin() + static_cast<long>(before), commands.end(),
                          [](const std::string& c) { return c[0] == 'L'; }),
            0);
  // The answer of the right form is read as the position it names.
  EXPECT_EQ(layer.Position_abfragen('x'), 4000);
}

INSTANTIATE_TEST_SUITE_P(Answers, ZelkoPositionAnswer,
                         ::testing::Values(PositionAnswerCase{"Empty", "@Lx "},
                                           PositionAnswerCase{"Letters", "@Lx abc"},
                                           PositionAnswerCase{"SignAlone", "@Lx -"},
                                           PositionAnswerCase{"TwoSigns", "@Lx +-4000"},
                                           PositionAnswerCase{"JunkAmongTheDigits", "@Lx 4?00"},
                                           PositionAnswerCase{"JunkAfterTheDigits", "@Lx 4000abc"},
                                           PositionAnswerCase{"BeyondThirtyTwoBits", "@Lx 2147483648"},
                                           PositionAnswerCase{"BelowThirtyTwoBits", "@Lx -2147483649"},
                                           PositionAnswerCase{"FarBeyond", "@Lx 99999999999"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace machinetest
