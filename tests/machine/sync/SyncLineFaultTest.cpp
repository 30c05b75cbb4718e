// Faults of the line and the unit through the command layer, on Beryl and on Kyro: a unit that no
// longer answers, noise and garbage, a line that goes during a wait or before a motion, a stop that
// stands when the pen step would run, and lines that came before a command was written. Each case
// is a job of steps with the code or value each must give; afterwards nothing reached the unit
// while it moved, and no position was read meanwhile.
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
  // A relative x move awaited to its end: 0, or -1 when the wait ended while the unit still ran.
  int moveX(int steps) {
    layer.Vektorfahrt_ausfuehren(1, 1, steps, 0, 0, 1);
    return sim->moving() ? -1 : 0;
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
      SCOPED_TRACE(std::string(modul == 2 ? "Beryl: " : "Kyro: ") + c.name);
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

}  // namespace
}  // namespace machinetest
