// Faults of the line and the unit through the command layer, on Beryl and on Kyro: a unit that no
// longer answers, noise and garbage (also around an '@'), a line that goes during a wait or before
// a motion, a link closed while a motion waits to be sent or awaited, a stop that stands or comes
// when the pen step would run, a homing run that ends in any of these, odd position answers, and
// lines that came before a command was written. Each case of the first table is a job of steps with
// the code or value each must give; afterwards nothing reached the unit while it moved, and no
// position was read meanwhile.
#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "SyncJobRig.h"
#include "machine/FailureCodes.h"
#include "machine/TraceLog.h"
#include "machine/sync/SyncSerialModule.h"

namespace machinetest {
namespace {

using namespace std::chrono_literals;

class SyncLineFaults : public SyncJobRig {
 protected:
  // The reference speed differs from the working speed (400), so that a slot 1 left at it shows.
  SyncLineFaults() { params.RefFreq = 300; }

  // A relative x move awaited to its end: 0, or -1 when the wait ended while the unit still ran.
  int moveX(int steps) {
    layer.Vektorfahrt_ausfuehren(1, 1, steps, 0, 0, 1);
    return sim->moving() ? -1 : 0;
  }
  // The same, with `noise` from the unit while the move runs for two seconds.
  int moveXWithNoise(int steps, const std::string& noise) {
    sim->setMoveDuration(2s);
    auto moving = std::async(std::launch::async, [this, steps] { return moveX(steps); });
    EXPECT_TRUE(sim->waitForMotion(true, kGuard));
    sim->sendRaw(noise);
    return moving.get();
  }
  // A stop as the stop button makes it, and a new job that clears the request.
  void stopped() {
    layer.Achsen_anhalten();
    EXPECT_TRUE(sim->waitForCommand("@B", kGuard));
    stop = false;
  }
  void spindleOn() {
    layer.Ausgangssignal_setzen(1, 1);
    layer.Befehle_ausfuehren();
    EXPECT_TRUE(sim->outputs()[1]);
  }
  // The spindle is off, and each of the three outputs' commands was executed.
  void expectOutputsOffSent() {
    EXPECT_FALSE(sim->outputs()[1]);
    const auto texts = sim->texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), params.Modul == 2 ? "A0" : "A1,0"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), ""), 3);
  }
  // A motion under way when the unit vanishes.
  int vanishesDuring(const std::function<void()>& motion) {
    sim->setMoveDuration(30s);
    auto moving = std::async(std::launch::async, [&motion] {
      try {
        motion();
        return 0;
      } catch (int code) {
        return code;
      }
    });
    EXPECT_TRUE(sim->waitForMotion(true, kGuard));
    sim->hangUp();
    if (const int code = moving.get()) throw code;
    return 0;
  }
};

struct Step {
  const char* what;
  std::function<int()> call;
  int code = 0;   // the failure code it throws, 0: none
  int value = 0;  // what it gives when it returns
};

TEST_F(SyncLineFaults, TheLineRecoversAndNoCallTakesAFaultForSuccess) {
  const Step move100{"move", [this] { return moveX(100); }};
  const auto position = [this](int steps) {
    return Step{"position", [this] { return layer.Position_abfragen('x'); }, 0, steps};
  };
  const struct {
    const char* name;
    std::vector<int> moduls;
    std::function<void()> arrange;
    std::vector<Step> steps;
    std::function<void()> check;  // afterwards
  } cases[] = {
      // A unit that takes commands but whose answers no longer come: every output command goes,
      // each though the one before was not answered, the line in step or not.
      {"a unit that no longer answers: the spindle goes off",
       {2, 3},
       [this] {
         spindleOn();
         sim->clearLog();
         sim->setSilent(true);
       },
       {{"outputs off", [this] { return layer.allOutputsOff(), 0; }}},
       [this] { expectOutputsOffSent(); }},
      // The identification's answer after a stray byte, and after more than a Beryl keeps.
      {"a noise byte after a stop, then moves",
       {2, 3},
       [this] {
         stopped();
         sim->sendRaw("\xFF");
       },
       {move100, move100, position(200)},
       {}},
      {"stray bytes after a stop, more than a line holds",
       {2, 3},
       [this] {
         stopped();
         sim->sendRaw(std::string(40, '\xFE'));
       },
       {move100, move100, position(200)},
       {}},
      // Garbage tells nothing about the unit and answers no query.
      {"garbage with a busy byte during a position query",
       {2, 3},
       [this] {
         sim->answerWith("@Lx",
                         "ab\x03"
                         "cd\r@Lx0\r",
                         1);
       },
       {position(0), move100, position(100)},
       {}},
      {"garbage without status bytes during a position query",
       {2, 3},
       [this] { sim->answerWith("@Lx", "junk\r@Lx0\r", 1); },
       {position(0), move100, position(100)},
       {}},
      // Bytes before an '@' are no part of a line, their busy and idle bytes included, and a line
      // begun at an '@' that is no answer of the unit's tells nothing: a move is awaited to its
      // end, and the outputs go off once the unit stands.
      {"an idle byte before an '@' while a move runs",
       {2, 3},
       [this] { spindleOn(); },
       {{"move", [this] { return moveXWithNoise(100, "x\x02@ab\r"); }},
        position(100),
        {"outputs off", [this] { return layer.allOutputsOff(), 0; }}},
       [this] { EXPECT_FALSE(sim->outputs()[1]); }},
      {"an idle byte and an '@' alone while a move runs",
       {2, 3},
       [this] { spindleOn(); },
       {{"move", [this] { return moveXWithNoise(100, "\x02@\r"); }},
        position(100),
        {"outputs off", [this] { return layer.allOutputsOff(), 0; }}},
       [this] { EXPECT_FALSE(sim->outputs()[1]); }},
      {"garbage with a busy byte and an '@' during a position query",
       {2, 3},
       [this] { sim->answerWith("@Lx", "ab\x03@cd\r@Lx0\r", 1); },
       {position(0), move100, position(100)},
       {}},
      // The identification is asked again for the next command that needs it.
      {"a unit silent after a stop, then answering again",
       {2, 3},
       [this] {
         stopped();
         sim->setSilent(true);
       },
       {{"move", [this] { return moveX(100); }, machine::COMMUNICATION_ERROR},
        {"the unit answers again", [this] { return sim->setSilent(false), 0; }},
        move100,
        position(100)},
       {}},
      // A motion whose line goes does not pass for done, nor does one written after it went.
      {"the unit vanishes during a move",
       {2, 3},
       {},
       {{"move", [this] { return vanishesDuring([this] { moveX(100); }); }, machine::COMMUNICATION_ERROR},
        {"move after it", [this] { return moveX(100); }, machine::COMMUNICATION_ERROR}},
       {}},
      {"the unit vanishes during a homing run",
       {2, 3},
       {},
       {{"homing", [this] { return vanishesDuring([this] { layer.Referenzfahrt_Reihenfolge(1, 1, 1, 0); }); },
         machine::COMMUNICATION_ERROR}},
       [this] {
         // The working speed is slot 1's again, though the line no longer takes it.
         EXPECT_EQ(static_cast<machine::SyncSerialModule&>(driver()).geschwindigkeit(1), params.Arbeitsfreq);
       }},
      {"motions after the link was closed",
       {2, 3},
       [this] { driver().Trennen(); },
       {{"move", [this] { return moveX(100); }, machine::COMMUNICATION_ERROR},
        {"homing", [this] { return layer.Referenzfahrt_Reihenfolge(1, 1, 1, 0), 0; }, machine::COMMUNICATION_ERROR}},
       {}},
      // Closed between a move and the wait for its end, the link leaves nothing that says the unit
      // stands, and neither does a link opened again.
      {"a move's link closed before its end was awaited",
       {2, 3},
       [this] { sim->setMoveDuration(30s); },
       {{"move", [this] { return driver().Vektorfahrt_ausfuehren(1, 1, 100, 0, 0, 1), 0; }},
        {"link closed", [this] { return layer.Steuerung_trennen(), 0; }},
        {"wait", [this] { return layer.Warten_bis_bereit(), 0; }, machine::COMMUNICATION_ERROR}},
       {}},
      {"a move's link closed and opened again before its end was awaited",
       {2, 3},
       [this] { sim->setMoveDuration(30s); },
       {{"move", [this] { return driver().Vektorfahrt_ausfuehren(1, 1, 100, 0, 0, 1), 0; }},
        {"link closed", [this] { return layer.Steuerung_trennen(), 0; }},
        {"link opened", [this] { return layer.Steuerung_verbinden(params.Schnittstellentext) ? 0 : -1; }},
        {"wait", [this] { return layer.Warten_bis_bereit(), 0; }, machine::COMMUNICATION_ERROR}},
       {}},
      // A standing stop keeps the pen step off the line, not the outputs' execute.
      {"the pen step with a stop standing",
       {2},
       [this] { stop = true; },
       {{"pen down", [this] { return layer.Ausgangssignal_setzen(122, 1), 0; }, machine::USER_ABORT}},
       [this] { EXPECT_EQ(sim->texts(), std::vector<std::string>{}); }},
      {"the stored pen step's execute with a stop standing",
       {2},
       {},
       {{"pen down", [this] { return layer.Ausgangssignal_setzen(122, 1), 0; }},
        {"execute", [this] { return stop = true, layer.Befehle_ausfuehren(), 0; }, machine::USER_ABORT}},
       [this] {
         EXPECT_EQ(sim->positions()[2], 0);
         EXPECT_FALSE(stop.load());
       }},
      {"outputs off with a stop standing",
       {2, 3},
       [this] {
         spindleOn();
         stop = true;
       },
       {{"outputs off", [this] { return layer.allOutputsOff(), 0; }}},
       [this] {
         EXPECT_FALSE(sim->outputs()[1]);
         EXPECT_TRUE(stop.load());
       }},
      // A line that came before a command was written is no answer to it.
      {"a setting answered by two idle lines",
       {2, 3},
       [this] { sim->answerWith("#S300", "\x02\r\x02\r", 1); },
       {{"setting", [this] { return layer.Startgeschwindigkeit_einstellen(300), 0; }}, move100, position(100)},
       {}},
  };
  for (const auto& c : cases) {
    for (const int modul : c.moduls) {
      SCOPED_TRACE(modelName(modul) + c.name);
      ASSERT_TRUE(connect(modul, 200));
      sim->setMoveDuration(50ms);
      sim->clearLog();
      if (c.arrange) c.arrange();
      for (const auto& step : c.steps) {
        SCOPED_TRACE(step.what);
        auto call = onThread([&step] { return step.call(); });
        const auto outcome = finished(call);
        ASSERT_TRUE(outcome) << "hangs";
        EXPECT_EQ(outcome->code, step.code);
        if (outcome->code == 0) {
          EXPECT_EQ(outcome->value, step.value);
        }
      }
      if (c.check) c.check();
      expectNothingDroppedOrReadMoving();
    }
  }
}

// The link closed (the connection step, the parameter dialog, the program's end) while a move or a
// homing run waits to be sent, here for the identification that brings the line back in step
// after a garbled line: the call ends as on a line that has gone, and nothing of it reaches the
// unit. Written after the close began, the motion would run with the port closed behind it, where
// no stop can reach it.
TEST_F(SyncLineFaults, AMotionWaitingToBeSentWhenTheLinkIsClosedNeverReachesTheUnit) {
  const struct {
    const char* name;
    std::function<void()> arrange;  // a garbled line that comes before the motion
    std::function<void()> motion;
  } cases[] = {
      {"a move", [this] { sim->sendRaw("junk\r"); }, [this] { layer.Vektorfahrt_ausfuehren(1, 1, 100, 0, 0, 1); }},
      {"a homing run", [this] { sim->answerWith("#E1,300", "\x02\rjunk\r", 1); },
       [this] { layer.Referenzfahrt_Reihenfolge(1, 1, 1, 0); }},
  };
  for (const int modul : {2, 3}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(modelName(modul) + c.name);
      ASSERT_TRUE(connect(modul, 200));
      sim->setPositions({500, 500, 500, 0});
      sim->setMoveDuration(50ms);
      // No second of silence passes for the driver: the identification's answer is awaited until
      // the link closes.
      time->freeze();
      sim->answerWith("@V", "", 1);
      c.arrange();
      sim->clearLog();
      auto job = onThread([&c] { return c.motion(), 0; });
      ASSERT_TRUE(received("@V"));
      layer.Steuerung_trennen();
      const auto outcome = finished(job);
      ASSERT_TRUE(outcome) << "hangs";
      EXPECT_EQ(outcome->code, machine::COMMUNICATION_ERROR);
      // Connected again and asked, the unit has taken everything written before.
      ASSERT_TRUE(driver().Verbinden(kSyncPort));
      auto read = onThread([this] { return layer.Position_abfragen('y'); });
      ASSERT_TRUE(finished(read)) << "hangs";
      EXPECT_EQ(motions(), std::vector<std::string>{})
          << "the unit received " << machine::Steuerzeichen_darstellen(sim->received());
      EXPECT_EQ(sim->positions(), (peers::SyncSim::Positions{500, 500, 500, 0}));
      time->thaw();
    }
  }
}

// Beryl's pen step (output 122) is stored and run by the next empty execute. A stop that comes
// while the step is being stored (here while the line is brought in step before it) keeps it from
// running: the execute after it ends with USER_ABORT, and the outputs switched off on the job's
// way out must not run it either.
TEST_F(SyncLineFaults, APenStepThatAStopHeldBackDoesNotRunOnTheWayOut) {
  ASSERT_TRUE(connect(2, 200));
  sim->setMoveDuration(50ms);
  // A stop of an earlier job leaves the line out of step; the next job begins without a request.
  layer.Achsen_sofort_stoppen();
  stop = false;
  time->freeze();
  sim->answerWith("@V", "", 1);
  sim->clearLog();
  auto store = onThread([this] { return layer.Ausgangssignal_setzen(122, 1), 0; });
  ASSERT_TRUE(received("@V"));
  // The stop button, while the pen step waits for the identification.
  layer.Achsen_anhalten();
  ASSERT_TRUE(received("@B"));
  sim->sendRaw(std::string("@V ") + kBerylKennung + "\r");
  const auto stored = finished(store);
  ASSERT_TRUE(stored) << "hangs";
  time->thaw();
  EXPECT_EQ(stored->code, 0);

  auto job = onThread([this] {
    int code = 0;
    try {
      // What every caller sends after an output change: the execute that runs the stored step.
      layer.Befehle_ausfuehren();
    } catch (int thrown) {
      code = thrown;
    }
    // The way out of a stopped job.
    layer.allOutputsOff();
    return code;
  });
  const auto outcome = finished(job);
  ASSERT_TRUE(outcome) << "hangs";
  EXPECT_EQ(outcome->code, 0);
  EXPECT_EQ(outcome->value, machine::USER_ABORT);
  EXPECT_EQ(sim->positions()[2], 0) << "the pen went down after the stop; the unit received "
                                    << machine::Steuerzeichen_darstellen(sim->received());
  EXPECT_FALSE(sim->outputs()[1]);
}

// A homing run runs at the reference speed in slot 1; whatever ends it, the working speed is put
// back as far as the line allows, in the driver's table and at the unit, so that the next homing
// run, which takes slot 1's speed as the working speed to put back, and the moves after it run at
// the working speed. Ended by a stop, by a garbled line while the unit homes, by the unit
// vanishing, or not sent at all: a garbled line after the reference speed's answer and a unit that
// does not answer the identification that should bring the line back in step.
TEST_F(SyncLineFaults, EveryHomingRunPutsTheWorkingSpeedBack) {
  const struct {
    const char* name;
    std::function<void()> arrange;  // before the homing run
    std::function<void()> during;   // while the unit homes; none: the run is not sent
    int code;
    bool unitStays;  // the unit is there afterwards
  } cases[] = {
      {"a stop", {}, [this] { layer.Achsen_sofort_stoppen(); }, machine::USER_ABORT, true},
      {"a garbled line while the unit homes",
       {},
       [this] { sim->sendRaw("x\x02\r"); },
       machine::COMMUNICATION_ERROR,
       true},
      {"the unit vanishes", {}, [this] { sim->hangUp(); }, machine::COMMUNICATION_ERROR, false},
      {"not sent",
       [this] {
         sim->answerWith("#E1,300", "\x02\rjunk\r", 1);
         sim->answerWith("@V", "", 1);
       },
       {},
       machine::COMMUNICATION_ERROR,
       true},
  };
  for (const int modul : {2, 3}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(modelName(modul) + c.name);
      ASSERT_TRUE(connect(modul, 200));
      sim->setMoveDuration(c.during ? 30s : 50ms);
      if (c.arrange) c.arrange();
      sim->clearLog();
      auto homing = onThread([this] { return layer.Referenzfahrt_Reihenfolge(1, 1, 1, 0), 0; });
      if (c.during) {
        ASSERT_TRUE(sim->waitForMotion(true, kGuard));
        c.during();
      }
      const auto outcome = finished(homing);
      ASSERT_TRUE(outcome) << "hangs";
      EXPECT_EQ(outcome->code, c.code);
      EXPECT_EQ(module().geschwindigkeit(1), params.Arbeitsfreq);
      if (!c.unitStays) continue;
      // The unit ends its run; the next homing run goes, and slot 1 holds the working speed.
      sim->finishMotion();
      sim->setMoveDuration(50ms);
      stop = false;
      auto next = onThread([this] { return layer.Referenzfahrt_Reihenfolge(1, 1, 1, 0), 0; });
      const auto nextOutcome = finished(next);
      ASSERT_TRUE(nextOutcome) << "hangs";
      EXPECT_EQ(nextOutcome->code, 0);
      std::string lastSlotOne;
      for (const auto& text : sim->texts())
        if (text.rfind("#E1,", 0) == 0) lastSlotOne = text;
      EXPECT_EQ(lastSlotOne, "#E1," + std::to_string(params.Arbeitsfreq))
          << "the unit received " << machine::Steuerzeichen_darstellen(sim->received());
      EXPECT_EQ(module().geschwindigkeit(1), params.Arbeitsfreq);
    }
  }
}

// Odd answers to a position query: at and beyond the bytes a line keeps, a number cut by them,
// another axis, status bytes inside and in either order, noise with an '@' before the answer, an
// answer cut by a second of silence. Each gives the unit's position or a failure, never another
// number, and the job after it gets its move's whole length.
TEST_F(SyncLineFaults, OddPositionAnswersGiveThePositionOrAFailureAndTheNextMoveGoesItsLength) {
  constexpr int kAt = 400;
  // "@Lx", blanks, "400", CR: `length` bytes in all.
  const auto padded = [](std::size_t length) { return "@Lx" + std::string(length - 7, ' ') + "400\r"; };
  // A number whose first two digits end the bytes a line keeps (`kept`, its CR not counted).
  const auto cutNumber = [](std::size_t kept) { return "@Lx" + std::string(kept - 5, ' ') + "12345\r"; };
  const struct {
    const char* name;
    std::vector<int> moduls;
    std::string answer;  // the unit's answer to "@Lx"
    int code;            // 0: the position is read
  } cases[] = {
      {"a Beryl line of 31 bytes", {2}, padded(31), 0},
      {"a Beryl line of 31 bytes and its CR", {2}, padded(32), 0},
      {"a Beryl line of 33 bytes", {2}, padded(33), machine::COMMUNICATION_ERROR},
      {"a number beyond a Beryl's 31 bytes", {2}, cutNumber(31), machine::COMMUNICATION_ERROR},
      {"a Kyro line of 255 bytes", {3}, padded(255), 0},
      {"a Kyro line of 255 bytes and its CR", {3}, padded(256), 0},
      {"a Kyro line of 257 bytes", {3}, padded(257), machine::COMMUNICATION_ERROR},
      {"a number beyond a Kyro's 255 bytes", {3}, cutNumber(255), machine::COMMUNICATION_ERROR},
      {"the answer for another axis", {2, 3}, "@Ly400\r", machine::COMMUNICATION_ERROR},
      {"idle then busy inside the answer",
       {2, 3},
       "@Lx4\x02\x03"
       "00\x02\r",
       0},
      {"stray bytes and an '@' before the answer", {2, 3}, "\xFFj@nk\r@Lx400\r", 0},
      {"the answer cut by a second of silence", {2, 3}, "@Lx4", machine::WAIT_TIMEOUT},
  };
  for (const auto& c : cases) {
    for (const int modul : c.moduls) {
      SCOPED_TRACE(modelName(modul) + c.name);
      ASSERT_TRUE(connect(modul, 200));
      sim->setPositions({kAt, 0, 0, 0});
      sim->setMoveDuration(50ms);
      sim->answerWith("@Lx", c.answer, 1);
      auto read = onThread([this] { return layer.Position_abfragen('x'); });
      const auto position = finished(read);
      ASSERT_TRUE(position) << "hangs";
      EXPECT_EQ(position->code, c.code);
      if (position->code == 0) {
        EXPECT_EQ(position->value, kAt);
      }
      // The rest of a cut answer comes late, for nobody.
      if (c.answer.back() != '\r') sim->sendRaw("00\r");
      auto job = onThread([this] {
        layer.Vektorfahrt_ausfuehren(1, 1, 100, 0, 0, 1);
        return layer.Position_abfragen('x');
      });
      const auto moved = finished(job);
      ASSERT_TRUE(moved) << "hangs";
      EXPECT_EQ(moved->code, 0);
      EXPECT_EQ(moved->value, kAt + 100);
      expectNothingDroppedOrReadMoving();
    }
  }
}

// An idle line that cannot be told from the unit's own ends the wait for a move's end too soon:
// the spindle's output then reaches a unit that still runs, which drops it and answers busy. It
// goes once more when the unit stands.
TEST_F(SyncLineFaults, AnOutputTheRunningUnitDroppedGoesAgainOnceItStands) {
  for (const int modul : {2, 3}) {
    SCOPED_TRACE(modelName(modul));
    ASSERT_TRUE(connect(modul, 200));
    spindleOn();
    sim->setMoveDuration(30s);
    sim->clearLog();
    auto job = onThread([this] {
      layer.Vektorfahrt_ausfuehren(1, 1, 100, 0, 0, 1);
      layer.allOutputsOff();
      return 0;
    });
    ASSERT_TRUE(sim->waitForMotion(true, kGuard));
    sim->sendRaw("\x02\r");
    ASSERT_TRUE(received(spindleOff()));
    sim->finishMotion();
    const auto outcome = finished(job);
    ASSERT_TRUE(outcome) << "hangs";
    EXPECT_EQ(outcome->code, 0);
    EXPECT_EQ(sim->dropped(), std::vector<std::string>{spindleOff()});
    EXPECT_FALSE(sim->outputs()[1]) << machine::Steuerzeichen_darstellen(sim->received());
  }
}

}  // namespace
}  // namespace machinetest
