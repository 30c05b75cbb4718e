// Lines the driver cannot pair with the command it is waiting for: an answer that comes after its
// wait was given up, a second final answer around a stop, a line nobody asked for, half a line.
// Each row places them in a chosen order (the controller's input held, the lines written before it
// is let go, or while the next command waits for its channel), and the command that meets them gets
// its own answer; a move and a position read after it agree with the controller.
#include <algorithm>
#include <thread>

#include "ZelkoRig.h"
#include "machine/FailureCodes.h"

namespace machinetest {
namespace {

using peers::SimFault;

const std::string kAckText(1, kAck);
const std::string kNakText(1, kNak);

class ZelkoInStep;

struct InStepCase {
  const char* name;
  // Meets the lines; returns the code of the call that met them.
  std::function<std::optional<int>(ZelkoInStep&)> meet;
  std::optional<int> expected;
  // The driver's send wait: long enough by default that every line a row sends comes within it;
  // short where the row waits for it to run out.
  std::chrono::milliseconds sendWait = 10s;
};

constexpr auto kShortWait = 300ms;

class ZelkoInStep : public ZelkoRig, public ::testing::WithParamInterface<InStepCase> {
 public:
  // What a row uses of the fixture.
  using ZelkoRig::driver;
  using ZelkoRig::onWorker;
  using ZelkoRig::sim;
  using ZelkoRig::traced;
  using ZelkoRig::waitForTrace;

  // Runs `call` on a worker while the controller's input is held: once the call's first command
  // waits there, `before` writes its lines, then the controller takes the command. Gives the
  // call's code.
  std::optional<int> withInputHeld(const std::function<void()>& call, const std::function<void()>& before) {
    sim.holdInput();
    auto done = onWorker(call);
    EXPECT_TRUE(sim.waitForHeldInput(1, kPatience));
    firstHeld_ = sim.heldInput().empty() ? std::string() : sim.heldInput().front();
    before();
    sim.releaseInput();
    if (done.wait_for(kPatience) != std::future_status::ready) {
      ADD_FAILURE() << "the call did not end";
      return std::nullopt;
    }
    return done.get();
  }

  // A move the controller runs at once, awaited to its end.
  void move(int x) {
    sim.setMoveDuration(1ms);
    driver.Vektorfahrt_ausfuehren(1, 1, x, 0, 0);
    ASSERT_EQ(driver.letzteAntwortBeginn(), kNak);
    driver.WaitResp(-1);
  }

  // A move of `x`, then a query of x whose answer the controller holds, so that the driver gives it up.
  void givePositionUp(int x) {
    move(x);
    sim.addFault(SimFault::held("@Lx"));
    EXPECT_EQ(codeOf([&] { driver.Wert_lesen('x'); }), machine::WAIT_TIMEOUT);
  }

  // Starts a move that runs until it is stopped; the future holds the code of its final wait.
  std::future<std::optional<int>> startLongMove(int x) {
    sim.setMoveDuration(60s);
    driver.Vektorfahrt_ausfuehren(1, 1, x, 0, 0);
    EXPECT_EQ(driver.letzteAntwortBeginn(), kNak);
    EXPECT_TRUE(sim.moving());
    return onWorker([this] { driver.WaitResp(-1); });
  }

  static std::optional<int> ended(std::future<std::optional<int>>& call) {
    if (call.wait_for(kPatience) != std::future_status::ready) {
      ADD_FAILURE() << "the call did not end";
      return std::nullopt;
    }
    return call.get();
  }

  // The command the controller held first in the last withInputHeld.
  const std::string& firstHeld() const { return firstHeld_; }

  // How often the controller received `command`.
  long received(const std::string& command) const {
    const auto commands = sim.commands();
    return std::count(commands.begin(), commands.end(), command);
  }

  // Whether the controller received the last `command` after the motion before it had ended.
  bool receivedAfterTheMotionsEnd(const std::string& command) const {
    const auto log = sim.log();
    const auto motions = sim.motions();
    if (motions.empty()) return false;
    for (std::size_t i = log.size(); i-- > 0;) {
      if (log[i].kind == peers::SimLogEntry::Kind::Command && log[i].text == command)
        return motions.back().ended != 0 && motions.back().ended <= i;
    }
    return false;
  }

 protected:
  void SetUp() override {
    sim.setMoveDuration(1ms);
    connect();
  }

 private:
  std::string firstHeld_;
};

TEST_P(ZelkoInStep, TheCommandThatMeetsTheLinesGetsItsOwnAnswer) {
  driver.setSendWait(GetParam().sendWait);
  EXPECT_EQ(GetParam().meet(*this), GetParam().expected);

  sim.setMoveDuration(1ms);
  EXPECT_TRUE(driver.linkOpen());
  const int x = sim.positions()[0];
  driver.Vektorfahrt_ausfuehren(1, 1, 100, 0, 0);
  ASSERT_EQ(driver.letzteAntwortBeginn(), kNak);
  driver.WaitResp(-1);
  EXPECT_EQ(sim.positions()[0], x + 100);
  EXPECT_EQ(driver.Wert_lesen('x'), x + 100);
  driver.Startgeschwindigkeit_einstellen(200);
  EXPECT_EQ(driver.letzteAntwort(), kAckText);
  EXPECT_EQ(sim.commands().back(), "#S200");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ZelkoInStep,
    ::testing::Values(
        InStepCase{"APositionAnswerAfterItsQueryGaveUp",
                   [](ZelkoInStep& rig) {
                     rig.givePositionUp(400);
                     rig.move(100);
                     // "@Lx 400" comes ahead of the answer to the next query of the axis.
                     int read = 0;
                     const auto code =
                         rig.withInputHeld([&] { read = rig.driver.Wert_lesen('x'); }, [&] { rig.sim.releaseHeld(); });
                     EXPECT_EQ(read, 500);
                     return code;
                   },
                   std::nullopt},
        InStepCase{"ASettingsAckAfterItsWaitGaveUp",
                   [](ZelkoInStep& rig) {
                     rig.sim.addFault(SimFault::held("#S"));
                     EXPECT_EQ(codeOf([&] { rig.driver.Startgeschwindigkeit_einstellen(100); }), machine::WAIT_TIMEOUT);
                     // The move waits for the late ACK, and then gets its own NAK: it must not be refused.
                     auto move = rig.onWorker([&] { rig.move(100); });
                     rig.sim.releaseHeld();
                     return ZelkoInStep::ended(move);
                   },
                   std::nullopt},
        // The controller answers '@' commands ahead of a normal answer it owes: only the normal
        // channel tells when it has answered the move.
        InStepCase{"AMovesNakLateWithinTheNextCommandsWait",
                   [](ZelkoInStep& rig) {
                     rig.sim.setMoveDuration(300ms);
                     rig.sim.addFault(SimFault::late("L", 100ms));
                     EXPECT_EQ(codeOf([&] { rig.driver.Vektorfahrt_ausfuehren(1, 1, 400, 0, 0); }),
                               machine::WAIT_TIMEOUT);
                     EXPECT_EQ(rig.driver.Version_abfragen(), std::string("Cobalt-Kyro V1.0") + kAck);
                     const auto code = codeOf([&] { rig.driver.Startgeschwindigkeit_einstellen(100); });
                     EXPECT_EQ(rig.driver.letzteAntwort(), kAckText);
                     EXPECT_TRUE(rig.receivedAfterTheMotionsEnd("#S100"));
                     return code;
                   },
                   std::nullopt},
        InStepCase{"AnAnswerThatNeverCameFailsTheNextCommandUnsentAndTheOneAfterItGoes",
                   [](ZelkoInStep& rig) {
                     rig.sim.addFault(SimFault::silence("#S"));
                     EXPECT_EQ(codeOf([&] { rig.driver.Startgeschwindigkeit_einstellen(100); }), machine::WAIT_TIMEOUT);
                     EXPECT_EQ(codeOf([&] { rig.driver.Startgeschwindigkeit_einstellen(200); }), machine::WAIT_TIMEOUT);
                     EXPECT_EQ(rig.received("#S200"), 0);
                     return codeOf([&] { rig.driver.Startgeschwindigkeit_einstellen(300); });
                   },
                   std::nullopt, kShortWait},
        InStepCase{"ANakToASettingHoldsOnlyTheCommandAfterIt",
                   [](ZelkoInStep& rig) {
                     rig.sim.addFault(SimFault::wrong("#S", kNakText));
                     EXPECT_EQ(codeOf([&] { rig.driver.Startgeschwindigkeit_einstellen(100); }), machine::ACK_ERROR);
                     // The outputs go off, the first once its send wait has let a final answer come.
                     std::optional<int> code;
                     for (const int output : {1, 2, 3}) {
                       const auto off = codeOf([&] { rig.driver.Ausgangssignal_setzen(output, 0); });
                       if (!code) code = off;
                     }
                     EXPECT_EQ(rig.received("A1,0") + rig.received("A2,0") + rig.received("A3,0"), 3);
                     return code;
                   },
                   std::nullopt, kShortWait},
        InStepCase{"ANakToASettingAfterItsWaitGaveUp",
                   [](ZelkoInStep& rig) {
                     rig.sim.addFault(SimFault::silence("#S"));
                     EXPECT_EQ(codeOf([&] { rig.driver.Startgeschwindigkeit_einstellen(100); }), machine::WAIT_TIMEOUT);
                     // The late NAK starts nothing; the output waits its send wait for a final answer.
                     rig.sim.sendRaw(kNakText);
                     EXPECT_TRUE(rig.sim.waitUntilRead(kPatience));
                     return codeOf([&] { rig.driver.Ausgangssignal_setzen(1, 0); });
                   },
                   std::nullopt, kShortWait},
        // The rest of a line nobody asked for comes while the move waits to begin: the line is
        // dropped whole, and the move gets its own NAK.
        InStepCase{"AStrayAtLineAsAMoveBegins",
                   [](ZelkoInStep& rig) {
                     rig.sim.sendRaw("@Lq 1");
                     EXPECT_TRUE(rig.sim.waitUntilRead(kPatience));
                     auto move = rig.onWorker([&] { rig.move(100); });
                     rig.sim.sendRaw(std::string("2") + kAck);
                     const auto code = ZelkoInStep::ended(move);
                     EXPECT_TRUE(rig.waitForTrace("TzelkoCOM_thread :: Antwort verworfen: @Lq 12<ACK>"));
                     return code;
                   },
                   std::nullopt},
        InStepCase{"ASettingWhileAPositionAnswerIsHalfIn",
                   [](ZelkoInStep& rig) {
                     rig.sim.addFault(SimFault::splitHeld("@Lx", 2));
                     EXPECT_EQ(codeOf([&] { rig.driver.Wert_lesen('x'); }), machine::WAIT_TIMEOUT);
                     auto setting = rig.onWorker([&] { rig.driver.Startgeschwindigkeit_einstellen(100); });
                     rig.sim.releaseHeld();
                     const auto code = ZelkoInStep::ended(setting);
                     EXPECT_EQ(rig.driver.letzteAntwort(), kAckText);
                     return code;
                   },
                   std::nullopt},
        InStepCase{"ALateAnswerThatCameBeforeTheNextCommandCostsNothing",
                   [](ZelkoInStep& rig) {
                     rig.givePositionUp(400);
                     rig.sim.releaseHeld();
                     EXPECT_TRUE(rig.waitForTrace("TzelkoCOM_thread :: Antwort verworfen: @Lx 400<ACK>"));
                     const std::size_t before = rig.sim.commands().size();
                     const auto code = codeOf([&] { EXPECT_EQ(rig.driver.Wert_lesen('x'), 400); });
                     const auto commands = rig.sim.commands();
                     EXPECT_EQ(std::vector<std::string>(commands.begin() + static_cast<long>(before), commands.end()),
                               (std::vector<std::string>{"@Lx"}));
                     return code;
                   },
                   std::nullopt},
        InStepCase{"AnIdentificationUnansweredToo",
                   [](ZelkoInStep& rig) {
                     rig.givePositionUp(400);
                     // Nothing is known to be in step: the query stays off the line.
                     rig.sim.addFault(SimFault::silence("@V"));
                     const std::size_t before = rig.sim.commands().size();
                     EXPECT_EQ(codeOf([&] { rig.driver.Wert_lesen('x'); }), machine::WAIT_TIMEOUT);
                     const auto commands = rig.sim.commands();
                     EXPECT_EQ(std::count(commands.begin() + static_cast<long>(before), commands.end(), "@Lx"), 0);
                     rig.move(100);
                     int read = 0;
                     const auto code =
                         rig.withInputHeld([&] { read = rig.driver.Wert_lesen('x'); }, [&] { rig.sim.releaseHeld(); });
                     EXPECT_EQ(read, 500);
                     return code;
                   },
                   std::nullopt},
        InStepCase{"AStopWhileAQueryIsGivenUpGoesAtOnceAndTakesOnlyAStopsAnswer",
                   [](ZelkoInStep& rig) {
                     rig.givePositionUp(400);
                     auto moving = rig.startLongMove(100);
                     const auto code =
                         rig.withInputHeld([&] { rig.driver.Achsen_anhalten(); }, [&] { rig.sim.releaseHeld(); });
                     EXPECT_EQ(rig.firstHeld(), "@B");
                     EXPECT_EQ(ZelkoInStep::ended(moving), std::nullopt);
                     return code;
                   },
                   std::nullopt},
        // Nothing more comes: the move waits its send wait for a second final answer, then goes.
        InStepCase{"AStopThatCrossesTheMovesOwnEnd",
                   [](ZelkoInStep& rig) {
                     auto moving = rig.startLongMove(400);
                     // The move ends by itself, its final ACK on the line, before the controller reads "@B".
                     EXPECT_EQ(rig.withInputHeld([&] { rig.driver.Achsen_anhalten(); }, [&] { rig.sim.finishMove(); }),
                               std::nullopt);
                     EXPECT_EQ(ZelkoInStep::ended(moving), std::nullopt);
                     return rig.withInputHeld([&] { rig.move(100); }, [] {});
                   },
                   std::nullopt, kShortWait},
        InStepCase{"AStopThatCrossesTheMovesOwnEndAndASecondFinalAck",
                   [](ZelkoInStep& rig) {
                     auto moving = rig.startLongMove(400);
                     EXPECT_EQ(rig.withInputHeld([&] { rig.driver.Achsen_anhalten(); }, [&] { rig.sim.finishMove(); }),
                               std::nullopt);
                     EXPECT_EQ(ZelkoInStep::ended(moving), std::nullopt);
                     // The controller answers the stop with a final ACK of its own, before or while the
                     // next move waits for it.
                     auto move = rig.onWorker([&] { rig.move(100); });
                     rig.sim.sendRaw(kAckText);
                     return ZelkoInStep::ended(move);
                   },
                   std::nullopt},
        InStepCase{"AFinalAckAfterAStopEndedTheWaitItself",
                   [](ZelkoInStep& rig) {
                     auto moving = rig.startLongMove(400);
                     // "@RS" ends the move's wait without its final answer; the controller sends one all the same.
                     rig.driver.Achsen_sofort_stoppen();
                     EXPECT_EQ(ZelkoInStep::ended(moving), std::nullopt);
                     EXPECT_TRUE(rig.traced("zelkoCOM->WaitResp() :: !"));
                     EXPECT_TRUE(rig.driver.lastMotionStopped());
                     auto move = rig.onWorker([&] { rig.move(100); });
                     rig.sim.sendRaw(kAckText);
                     return ZelkoInStep::ended(move);
                   },
                   std::nullopt},
        // The move's NAK comes after the stop that stopped it for good: the output after it waits
        // for the motion's final answer as long as the stop's bound, longer than its send wait, and
        // goes once the answer is given up.
        InStepCase{"ALateNakAfterAStopHoldsTheNextCommandForTheStopsBound",
                   [](ZelkoInStep& rig) {
                     rig.driver.setStopAnswerLimit(3 * kShortWait);
                     rig.sim.setMoveDuration(60s);
                     rig.sim.addFault(SimFault::held("L"));
                     EXPECT_EQ(codeOf([&] { rig.driver.Vektorfahrt_ausfuehren(1, 1, 400, 0, 0); }),
                               machine::WAIT_TIMEOUT);
                     rig.driver.Achsen_sofort_stoppen();
                     rig.sim.releaseHeld();
                     EXPECT_TRUE(rig.waitForTrace("TzelkoCOM_thread :: Antwort verworfen: <NAK>"));
                     const auto code = codeOf([&] { rig.driver.Ausgangssignal_setzen(1, 0); });
                     EXPECT_TRUE(rig.traced("TzelkoCOM_thread :: Endantwort nicht erhalten"));
                     return code;
                   },
                   std::nullopt, kShortWait},
        InStepCase{"ALostStopAnswerLetsTheLaterStopsSucceed",
                   [](ZelkoInStep& rig) {
                     rig.sim.addFault(SimFault::silence("@B"));
                     EXPECT_EQ(codeOf([&] { rig.driver.Achsen_anhalten(); }), machine::WAIT_TIMEOUT);
                     EXPECT_EQ(codeOf([&] { rig.driver.Achsen_anhalten(); }), std::nullopt);
                     return codeOf([&] { rig.driver.Achsen_anhalten(); });
                   },
                   std::nullopt},
        // Every step query given up on a silent '@' channel: the queries recover once the controller
        // answers again and the send wait has passed, without a reconnection.
        InStepCase{"EveryStepQueryGivenUpRecovers",
                   [](ZelkoInStep& rig) {
                     rig.givePositionUp(400);
                     rig.sim.addFault(SimFault::silence("@", 4));
                     for (int query = 0; query < 4; ++query)
                       EXPECT_EQ(codeOf([&] { rig.driver.Wert_lesen('x'); }), machine::WAIT_TIMEOUT);
                     const std::size_t before = rig.sim.commands().size();
                     EXPECT_EQ(codeOf([&] { rig.driver.Wert_lesen('x'); }), machine::WAIT_TIMEOUT);
                     EXPECT_EQ(rig.sim.commands().size(), before);
                     std::optional<int> code = machine::WAIT_TIMEOUT;
                     const auto deadline = std::chrono::steady_clock::now() + kPatience;
                     int read = 0;
                     while (code && std::chrono::steady_clock::now() < deadline) {
                       std::this_thread::sleep_for(20ms);
                       code = codeOf([&] { read = rig.driver.Wert_lesen('x'); });
                     }
                     EXPECT_EQ(read, 400);
                     EXPECT_EQ(rig.driver.Version_abfragen(), std::string("Cobalt-Kyro V1.0") + kAck);
                     return code;
                   },
                   std::nullopt, kShortWait},
        InStepCase{
            "ALateNakWhoseMotionRunsOn",
            [](ZelkoInStep& rig) {
              rig.sim.setMoveDuration(60s);
              rig.sim.addFault(SimFault::held("L"));
              EXPECT_EQ(codeOf([&] { rig.driver.Vektorfahrt_ausfuehren(1, 1, 400, 0, 0); }), machine::WAIT_TIMEOUT);
              rig.sim.releaseHeld();
              EXPECT_TRUE(rig.waitForTrace("TzelkoCOM_thread :: Antwort verworfen: <NAK>"));
              // While the controller moves, nothing goes on the normal channel: each command
              // waits its send wait for the motion's end in vain, unsent.
              const std::size_t before = rig.sim.commands().size();
              EXPECT_EQ(codeOf([&] { rig.driver.Startgeschwindigkeit_einstellen(100); }), machine::WAIT_TIMEOUT);
              EXPECT_EQ(codeOf([&] { rig.driver.Vektorfahrt_ausfuehren(1, 1, 100, 0, 0); }), machine::WAIT_TIMEOUT);
              EXPECT_EQ(rig.sim.commands().size(), before);
              EXPECT_TRUE(rig.sim.finishMove());
              return codeOf([&] { rig.move(100); });
            },
            std::nullopt, kShortWait},
        InStepCase{"AnUnaskedNakWhileNothingIsOwed",
                   [](ZelkoInStep& rig) {
                     rig.sim.sendRaw(kNakText);
                     EXPECT_TRUE(rig.waitForTrace("TzelkoCOM_thread :: Antwort verworfen: <NAK>"));
                     return codeOf([&] { rig.driver.Ausgangssignal_setzen(1, 1); });
                   },
                   std::nullopt},
        InStepCase{"AnUnaskedAckWhileNothingIsOwed",
                   [](ZelkoInStep& rig) {
                     rig.sim.sendRaw(kAckText);
                     EXPECT_TRUE(rig.waitForTrace("TzelkoCOM_thread :: Antwort verworfen: <ACK>"));
                     return codeOf([&] { rig.driver.Ausgangssignal_setzen(1, 1); });
                   },
                   std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace machinetest
