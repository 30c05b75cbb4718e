// Lines the driver cannot pair with the command it is waiting for: an answer that comes after its
// wait was given up, a second final answer around a stop, a line nobody asked for. Each row places
// them in a chosen order (the controller's input held, the lines written before it is let go), and
// the command that meets them gets its own answer; a move and a position read after it agree with
// the controller.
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
};

class ZelkoInStep : public ZelkoRig, public ::testing::WithParamInterface<InStepCase> {
 public:
  // What a row uses of the fixture.
  using ZelkoRig::driver;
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

 protected:
  void SetUp() override {
    sim.setMoveDuration(1ms);
    connect();
  }

 private:
  std::string firstHeld_;
};

TEST_P(ZelkoInStep, TheCommandThatMeetsTheLinesGetsItsOwnAnswer) {
  EXPECT_EQ(GetParam().meet(*this), GetParam().expected);

  sim.setMoveDuration(1ms);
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
                     // The late ACK comes ahead of the move's NAK: the move runs and must not be refused.
                     return rig.withInputHeld([&] { rig.move(100); }, [&] { rig.sim.releaseHeld(); });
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
        InStepCase{"AStopThatCrossesTheMovesOwnEnd",
                   [](ZelkoInStep& rig) {
                     auto moving = rig.startLongMove(400);
                     // The move ends by itself, its final ACK on the line, before the controller reads "@B".
                     EXPECT_EQ(rig.withInputHeld([&] { rig.driver.Achsen_anhalten(); }, [&] { rig.sim.finishMove(); }),
                               std::nullopt);
                     EXPECT_EQ(ZelkoInStep::ended(moving), std::nullopt);
                     return rig.withInputHeld([&] { rig.move(100); }, [] {});
                   },
                   std::nullopt},
        InStepCase{"AStopThatCrossesTheMovesOwnEndAndASecondFinalAck",
                   [](ZelkoInStep& rig) {
                     auto moving = rig.startLongMove(400);
                     EXPECT_EQ(rig.withInputHeld([&] { rig.driver.Achsen_anhalten(); }, [&] { rig.sim.finishMove(); }),
                               std::nullopt);
                     EXPECT_EQ(ZelkoInStep::ended(moving), std::nullopt);
                     // The controller answers the stop with a final ACK of its own, ahead of the next move's NAK.
                     return rig.withInputHeld([&] { rig.move(100); }, [&] { rig.sim.sendRaw(kAckText); });
                   },
                   std::nullopt},
        InStepCase{"AFinalAckAfterAStopEndedTheWaitItself",
                   [](ZelkoInStep& rig) {
                     auto moving = rig.startLongMove(400);
                     // "@RS" ends the move's wait without its final answer; the controller sends one all the same.
                     rig.driver.Achsen_sofort_stoppen();
                     EXPECT_EQ(ZelkoInStep::ended(moving), std::nullopt);
                     EXPECT_TRUE(rig.traced("zelkoCOM->WaitResp() :: !"));
                     return rig.withInputHeld([&] { rig.move(100); }, [&] { rig.sim.sendRaw(kAckText); });
                   },
                   std::nullopt},
        InStepCase{
            "ALateNakWhoseMotionRunsOn",
            [](ZelkoInStep& rig) {
              rig.sim.setMoveDuration(60s);
              rig.sim.addFault(SimFault::held("L"));
              EXPECT_EQ(codeOf([&] { rig.driver.Vektorfahrt_ausfuehren(1, 1, 400, 0, 0); }), machine::WAIT_TIMEOUT);
              rig.sim.releaseHeld();
              EXPECT_TRUE(rig.waitForTrace("TzelkoCOM_thread :: Antwort verworfen: <NAK>"));
              // While the controller moves, nothing goes on the normal channel: each command
              // waits its 2 s for the motion's end in vain, unsent.
              const std::size_t before = rig.sim.commands().size();
              EXPECT_EQ(codeOf([&] { rig.driver.Startgeschwindigkeit_einstellen(100); }), machine::WAIT_TIMEOUT);
              EXPECT_EQ(codeOf([&] { rig.driver.Vektorfahrt_ausfuehren(1, 1, 100, 0, 0); }), machine::WAIT_TIMEOUT);
              EXPECT_EQ(rig.sim.commands().size(), before);
              EXPECT_TRUE(rig.sim.finishMove());
              return codeOf([&] { rig.move(100); });
            },
            std::nullopt},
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
