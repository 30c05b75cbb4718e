// The Beryl and Kyro drivers against the simulated synchronous module: the exact bytes of
// settings, moves and outputs, the clamps and refusals, busy and idle, the one-second silence,
// identification, the homing run and a stop from another thread.
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "SyncRig.h"
#include "ThrownCode.h"
#include "machine/FailureCodes.h"
#include "support/ManualClock.h"

namespace machinetest {
namespace {

using namespace std::chrono_literals;

struct ByteCase {
  const char* name;
  std::function<void(machine::SyncSerialModule&)> call;
  std::string bytes;  // everything the unit received for the call
};

TEST_F(SyncRig, BerylSendsEachSettingAndOutputAsItsExactBytes) {
  const ByteCase cases[] = {
      {"start", [](auto& m) { m.Startgeschwindigkeit_einstellen(300); }, cr("#S300")},
      {"speed", [](auto& m) { m.Endgeschwindigkeit_einstellen(1, 400); }, cr("#E1,400")},
      {"speed 100", [](auto& m) { m.Endgeschwindigkeit_einstellen(100, 20); }, cr("#E100,20")},
      {"ramp", [](auto& m) { m.Rampenlaenge_einstellen(200); }, cr("#R200")},
      {"signal", [](auto& m) { m.Ansteuersignale_einstellen(1); }, cr("T1")},
      {"step mode", [](auto& m) { m.Schrittbetrieb_einstellen(0); }, cr("F0")},
      {"z mode", [](auto& m) { m.Z_Achse_einstellen(2); }, cr("Z2")},
      {"homing speed", [](auto& m) { m.ReferenzGeschwindigkeit_einstellen(400); }, cr("#E9,400")},
      {"homing axis", [](auto& m) { m.Referenzachse_einstellen('y', 0); }, cr("#Dy,0,9,9,9")},
      {"offset", [](auto& m) { m.Referenzoffset_einstellen('x', 40); }, cr("#Ox, 40")},
      {"output 1 on", [](auto& m) { m.Ausgangssignal_setzen(1, 1); }, cr("A1")},
      {"output 15 off", [](auto& m) { m.Ausgangssignal_setzen(15, 0); }, cr("A0")},
      {"output 17 on", [](auto& m) { m.Ausgangssignal_setzen(17, 1); }, cr("A0")},
      {"output 17 off", [](auto& m) { m.Ausgangssignal_setzen(17, 0); }, cr("A1")},
      {"u axis", [](auto& m) { m.U_Achse_einstellen(1); }, ""},
      {"reset", [](auto& m) { m.Reset_durchfuehren(); }, cr("@R")},
      {"relative z", [](auto& m) { m.Vektorfahrt_ausfuehren(1, 8, 0, 0, -3, 1); }, exec("L8,z-3")},
      {"relative xy", [](auto& m) { m.Vektorfahrt_ausfuehren(1, 1, 5, -7, 0, 1); }, exec("L1,x5,y-7")},
      {"nothing to move", [](auto& m) { m.Vektorfahrt_ausfuehren(1, 1, 0, 0, 0, 1); }, ""},
      {"absolute", [](auto& m) { m.Vektorfahrt_ausfuehren(0, 0, 100, 99999, 5, 1); }, exec("L0,X100,Z5")},
      {"absolute zero", [](auto& m) { m.Vektorfahrt_ausfuehren(0, 2, 0, 0, 0, 1); }, exec("L2,X0,Y0,Z0")},
      {"stored only", [](auto& m) { m.Vektorfahrt_ausfuehren(1, 0, 0, 0, 1, 13); }, cr("L0,z1")},
      // Longer than any fixed command buffer would hold: sent whole.
      {"seven digits", [](auto& m) { m.Vektorfahrt_ausfuehren(1, 2, 1234567, -2345678, 3456789, 1); },
       exec("L2,x1234567,y-2345678,z3456789")},
      {"stop", [](auto& m) { m.Achsen_anhalten(); }, cr("@B")},
      // Nobody reads a stop's answer: before the next command the identification is asked, and
      // whatever came before its answer is read past.
      {"after a stop", [](auto& m) { m.Startgeschwindigkeit_einstellen(250); }, cr("@V") + cr("#S250")},
      {"immediate stop", [](auto& m) { m.Achsen_sofort_stoppen(); }, cr("@S")},
      {"position after a stop", [](auto& m) { m.Wert_abfragen('x'); }, cr("@V") + cr("@Lx")},
      {"two stops", [](auto& m) { m.Achsen_anhalten(), m.Achsen_sofort_stoppen(); }, cr("@B") + cr("@S")},
      {"move after two stops", [](auto& m) { m.Vektorfahrt_ausfuehren(1, 1, 5, 0, 0, 1); }, cr("@V") + exec("L1,x5")},
  };
  auto& driver = beryl();
  for (const auto& c : cases) {
    sim->clearLog();
    c.call(driver);
    driver.Warten_bis_bereit();
    // A stop returns once it is written; the unit reads it in its own time.
    sim->waitForBytes(c.bytes.size(), 5s);
    EXPECT_EQ(sim->received(), c.bytes) << c.name;
  }
  EXPECT_TRUE(ui.messageBoxes().empty());
}

TEST_F(SyncRig, KyroSendsItsOwnOutputsAndUAxisAndNoBerylSettings) {
  const ByteCase cases[] = {
      {"u on", [](auto& m) { m.U_Achse_einstellen(1); }, cr("U1")},
      {"u other", [](auto& m) { m.U_Achse_einstellen(7); }, cr("U1")},
      {"u off", [](auto& m) { m.U_Achse_einstellen(0); }, cr("U0")},
      {"output 1", [](auto& m) { m.Ausgangssignal_setzen(1, 1); }, cr("A1,1")},
      {"output 12", [](auto& m) { m.Ausgangssignal_setzen(12, 0); }, cr("A1,0")},
      {"output 13", [](auto& m) { m.Ausgangssignal_setzen(13, 1); }, cr("A2,1")},
      {"output 2", [](auto& m) { m.Ausgangssignal_setzen(2, 0); }, cr("A2,0")},
      {"output 3", [](auto& m) { m.Ausgangssignal_setzen(3, 1); }, cr("A3,1")},
      {"output 4", [](auto& m) { m.Ausgangssignal_setzen(4, 0); }, cr("A4,0")},
      {"speed 10", [](auto& m) { m.Endgeschwindigkeit_einstellen(10, 300); }, cr("#E10,300")},
      {"signal", [](auto& m) { m.Ansteuersignale_einstellen(1); }, ""},
      {"step mode", [](auto& m) { m.Schrittbetrieb_einstellen(1); }, ""},
      {"z mode", [](auto& m) { m.Z_Achse_einstellen(2); }, ""},
      {"homing axis", [](auto& m) { m.Referenzachse_einstellen('x', 0); }, ""},
      {"offset", [](auto& m) { m.Referenzoffset_einstellen('x', 40); }, ""},
      {"homing speed is only kept", [](auto& m) { m.Referenzgeschwindigkeit_einstellen(350); }, ""},
  };
  auto& driver = kyro();
  for (const auto& c : cases) {
    sim->clearLog();
    c.call(driver);
    EXPECT_EQ(sim->received(), c.bytes) << c.name;
  }
  EXPECT_EQ(driver.referenzgeschwindigkeit(), 350);
  EXPECT_TRUE(ui.messageBoxes().empty());
}

struct ClampCase {
  const char* name;
  bool kyro;
  std::function<void(machine::SyncSerialModule&)> call;
  std::string bytes;
  std::string box;
  std::string caption;
};

TEST_F(SyncRig, ValuesOutOfRangeAreClampedOrSkippedAfterABox) {
  const ClampCase cases[] = {
      {"start 6000", false, [](auto& m) { m.Startgeschwindigkeit_einstellen(6000); }, cr("#S5000"),
       "unzulässiger Wert für Startfreq", "Startgeschwindigkeit_einstellen()"},
      {"start 5000", false, [](auto& m) { m.Startgeschwindigkeit_einstellen(5000); }, cr("#S5000"), "", ""},
      {"speed 6000", false, [](auto& m) { m.Endgeschwindigkeit_einstellen(2, 6000); }, cr("#E2,5000"),
       "unzulässiger Wert für Arbeitsfreq", "Endgeschwindigkeit_einstellen()"},
      {"Beryl index 101", false, [](auto& m) { m.Endgeschwindigkeit_einstellen(101, 100); }, "",
       "unzulässiger Wert für index", "Endgeschwindigkeit_einstellen()"},
      {"Kyro index 11", true, [](auto& m) { m.Endgeschwindigkeit_einstellen(11, 100); }, "",
       "unzulässiger Wert für index", "Endgeschwindigkeit_einstellen()"},
      {"negative index", false, [](auto& m) { m.Endgeschwindigkeit_einstellen(-1, 100); }, "",
       "unzulässiger Wert für index", "Endgeschwindigkeit_einstellen()"},
      {"move index", true, [](auto& m) { m.Vektorfahrt_ausfuehren(1, 11, 1, 0, 0, 1); }, "",
       "unzulässiger Wert für index", "Vektorfahrt_ausfuehren()"},
      {"ramp", false, [](auto& m) { m.Rampenlaenge_einstellen(70000); }, cr("#R60000"),
       "unzulässiger Wert für Rampenlaenge", "Rampenlaenge_einstellen()"},
      {"Beryl homing speed", false, [](auto& m) { m.ReferenzGeschwindigkeit_einstellen(6000); }, cr("#E9,5000"),
       "unzulässiger Wert für RefFreq", "ReferenzGeschwindigkeit_einstellen()"},
      {"Kyro homing speed", true, [](auto& m) { m.Referenzgeschwindigkeit_einstellen(6000); }, "",
       "unzulässiger Wert für RefFreq", "Referenzgeschwindigkeit_einstellen()"},
      // Beryl answers a refused output number with the empty command, Kyro with nothing.
      {"Beryl output 3", false, [](auto& m) { m.Ausgangssignal_setzen(3, 1); }, cr(""), "Ausgangssignal_setzen()",
       "F E H L E R"},
      {"Kyro output 5", true, [](auto& m) { m.Ausgangssignal_setzen(5, 1); }, "", "Ausgangssignal_setzen()",
       "F E H L E R"},
  };
  auto& b = beryl();
  auto bSim = std::move(sim);
  auto& k = kyro();
  for (const auto& c : cases) {
    auto& unit = c.kyro ? *sim : *bSim;
    unit.clearLog();
    ui.clear();
    c.call(c.kyro ? static_cast<machine::SyncSerialModule&>(k) : b);
    EXPECT_EQ(unit.received(), c.bytes) << c.name;
    const auto boxes = ui.messageBoxes();
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.empty()) << c.name;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes[0].text, c.box) << c.name;
      EXPECT_EQ(boxes[0].caption, c.caption) << c.name;
      EXPECT_EQ(boxes[0].icon, platform::MsgIcon::Warning) << c.name;
    }
  }
  EXPECT_EQ(b.startfrequenz(), 5000);
  EXPECT_EQ(b.geschwindigkeit(2), 5000);
  EXPECT_EQ(k.referenzgeschwindigkeit(), 5000);
}

TEST_F(SyncRig, EtxMarksBusyAndStxIdleAndTheMoveIsAwaited) {
  // The driver's clock stands still: no answer ends for silence.
  testsupport::ManualClock clock;
  auto& driver = beryl(clock);
  sim->setMoveDuration(150ms);
  driver.Vektorfahrt_ausfuehren(1, 1, 100, 0, -20, 1);
  EXPECT_TRUE(driver.busy());
  EXPECT_EQ(driver.letzteAntwort(), "\x03\r");
  driver.Warten_bis_bereit();
  EXPECT_FALSE(driver.busy());
  EXPECT_EQ((sim->positions()), (peers::SyncSim::Positions{100, 0, -20, 0}));
  EXPECT_EQ(driver.Wert_abfragen('z'), -20);

  // Idle: the wait returns without reading, which on the silent line would never end, and without
  // a byte on the line.
  sim->clearLog();
  sim->setSilent(true);
  auto idle = std::async(std::launch::async, [&driver] { driver.Warten_bis_bereit(); });
  const bool returned = idle.wait_for(20s) == std::future_status::ready;
  if (!returned) sim.reset();
  ASSERT_TRUE(returned);
  EXPECT_EQ(sim->received(), "");
  sim->setSilent(false);

  // Settings wait until a running move has ended before they go out.
  sim->setMoveDuration(150ms);
  driver.Vektorfahrt_ausfuehren(1, 1, 1, 0, 0, 1);
  driver.Startgeschwindigkeit_einstellen(250);
  EXPECT_FALSE(sim->moving());
  EXPECT_EQ(sim->texts().back(), "#S250");
}

TEST_F(SyncRig, AnAnswerEndsAfterOneSecondWithoutAByte) {
  // The second runs on the driver's clock, which moves only when the test moves it.
  testsupport::ManualClock clock;
  auto& driver = beryl(clock);
  // A read on another thread, once it has begun: it has looked at the clock. A read that has
  // ended says so and looks at it twice more, so that a wait for two readings ends whichever way
  // it went.
  std::atomic<int> readsEnded{0};
  const auto reading = [&] {
    const auto before = clock.readings();
    auto answer = std::async(std::launch::async, [&driver, &clock, &readsEnded] {
      std::string text = driver.Antwort_lesen();
      ++readsEnded;
      clock.nowMicros();
      clock.nowMicros();
      return text;
    });
    EXPECT_TRUE(clock.waitForReadings(before + 2, 20s));
    return answer;
  };
  // Moves the clock on and returns once the read has looked at the clock twice since (or ended):
  // had the time ended its answer, it would have returned by then.
  const auto pass = [&](std::int64_t millis) {
    const auto before = clock.readings();
    clock.advance(millis * 1000);
    ASSERT_TRUE(clock.waitForReadings(before + 2, 20s));
  };
  // Should the answer not end, the line goes, which ends it.
  const auto ended = [&](std::future<std::string>& answer) {
    if (answer.wait_for(20s) == std::future_status::ready) return true;
    sim.reset();
    return false;
  };

  sim->setSilent(true);
  auto silent = reading();
  pass(999);
  EXPECT_EQ(readsEnded, 0);
  pass(1);
  ASSERT_TRUE(ended(silent));
  EXPECT_EQ(silent.get(), "");

  // Each byte starts the second again; the CR ends the answer.
  auto answer = reading();
  pass(999);
  sim->sendRaw("ab");
  ASSERT_TRUE(sim->waitUntilTaken(20s));
  pass(999);
  EXPECT_EQ(readsEnded, 1);
  sim->sendRaw("c\x02\r");
  ASSERT_TRUE(ended(answer));
  EXPECT_EQ(answer.get(), "abc\x02\r");
}

TEST_F(SyncRig, IdentificationNeedsTheModelString) {
  auto& driver = beryl();
  EXPECT_EQ(driver.Version_abfragen(), std::optional<std::string>(kBerylKennung));
  EXPECT_EQ(sim->received(), cr("@V"));

  attach("Korund-Berxl V2.4");
  ASSERT_TRUE(driver.Verbinden(kSyncPort));
  EXPECT_EQ(driver.Version_abfragen(), std::nullopt);

  // A Kyro on a Beryl's port is not a Beryl; the Kyro driver knows it.
  attach(kKyroKennung);
  ASSERT_TRUE(driver.Verbinden(kSyncPort));
  EXPECT_EQ(driver.Version_abfragen(), std::nullopt);
  machine::TKyro kyroOnLine(ui, gui, platform::systemClock());
  driver.Trennen();
  ASSERT_TRUE(kyroOnLine.Verbinden(kSyncPort));
  EXPECT_EQ(kyroOnLine.Version_abfragen(), std::optional<std::string>(kKyroKennung));
}

TEST_F(SyncRig, PositionQueryReadsTheDigitsOfTheAnswer) {
  auto& driver = beryl();
  sim->setPositions({-120, 4711, 0, 3});
  EXPECT_EQ(driver.Wert_abfragen('x'), -120);
  EXPECT_EQ(driver.Wert_abfragen('y'), 4711);
  EXPECT_EQ(sim->texts(), (std::vector<std::string>{"@Lx", "@Ly"}));
}

// A position that cannot be read is a failure, never 0: a relative move computed from it would
// miss its lift or overshoot.
TEST_F(SyncRig, APositionThatCannotBeReadIsAFailureNeverZero) {
  const struct {
    const char* name;
    std::string answer;  // what the unit answers to "@Lz"
    int code;            // -1: read
    int steps;
  } cases[] = {
      {"silence", "", machine::WAIT_TIMEOUT, 0},
      {"no end", "@Lz12", machine::WAIT_TIMEOUT, 0},
      {"another answer", "@V Korund-Beryl V2.4\r", machine::COMMUNICATION_ERROR, 0},
      {"another axis", "@Lx12\r", machine::COMMUNICATION_ERROR, 0},
      {"no number", "@Lz\r", machine::COMMUNICATION_ERROR, 0},
      {"junk after the number", "@Lz12abc\r", machine::COMMUNICATION_ERROR, 0},
      {"beyond the range", "@Lz99999999999\r", machine::COMMUNICATION_ERROR, 0},
      {"busy byte and blanks", "\x03@Lz -1500 \r", -1, -1500},
  };
  auto& driver = beryl();
  for (const auto& c : cases) {
    sim->answerWith("@Lz", c.answer);
    int steps = 0;
    EXPECT_EQ(thrownCode([&] { steps = driver.Wert_abfragen('z'); }), c.code) << c.name;
    EXPECT_EQ(steps, c.steps) << c.name;
  }
}

TEST_F(SyncRig, HomingRunsAtTheReferenceSpeedAndPutsTheWorkingSpeedBack) {
  auto& driver = beryl();
  driver.Endgeschwindigkeit_einstellen(1, 400);
  driver.ReferenzGeschwindigkeit_einstellen(300);
  sim->setPositions({10, 20, 30, 0});
  sim->clearLog();
  driver.Referenzfahrt_ausfuehren("zxy");
  EXPECT_FALSE(driver.busy());
  EXPECT_EQ(sim->received(), cr("#E1,300") + exec("$Hzxy") + cr("#E1,400"));
  EXPECT_EQ((sim->positions()), (peers::SyncSim::Positions{0, 0, 0, 0}));

  auto& k = kyro();
  k.Endgeschwindigkeit_einstellen(1, 500);
  k.Referenzgeschwindigkeit_einstellen(250);
  sim->clearLog();
  k.Referenzfahrt_ausfuehren("xy");
  EXPECT_EQ(sim->received(), cr("#E1,250") + exec("$Hxy") + cr("#E1,500"));
}

// A move of 30 s on another thread, which waits for its end; returns once the unit moves.
std::future<void> longMove(machine::TBeryl& driver, peers::SyncSim& sim) {
  sim.setMoveDuration(30s);
  auto moved = std::async(std::launch::async, [d = &driver] {
    d->Vektorfahrt_ausfuehren(1, 2, 4000, 0, 0, 1);
    d->Warten_bis_bereit();
  });
  EXPECT_TRUE(sim.waitForCommand("L2,x4000", 5s));
  EXPECT_TRUE(sim.waitForMotion(true, 5s));
  return moved;
}

TEST_F(SyncRig, AStopFromAnotherThreadReleasesTheWaitingMove) {
  auto& driver = beryl();
  auto moved = longMove(driver, *sim);
  ASSERT_FALSE(HasFailure());
  driver.Achsen_anhalten();
  // Well before the move's 30 s.
  ASSERT_EQ(moved.wait_for(20s), std::future_status::ready);
  EXPECT_FALSE(driver.busy());
  // The stop was written before the wait was released; the unit reads it in its own time.
  EXPECT_TRUE(sim->waitForCommand("@B", 5s));
  EXPECT_TRUE(sim->waitForMotion(false, 5s));
}

TEST_F(SyncRig, AStopTheUnitHasNotYetTakenReleasesTheWaitAndGoesBeforeTheNextCommand) {
  // A unit that has not yet taken the stop's bytes when the stopped job sends its next command
  // (the outputs off) must still receive the stop, and before that command. The driver's clock
  // stands still: the command waits for the unit however long it takes its bytes.
  testsupport::ManualClock clock;
  auto& driver = beryl(clock);
  auto moved = longMove(driver, *sim);
  ASSERT_FALSE(HasFailure());
  sim->clearLog();
  sim->holdInput(true);
  driver.Achsen_anhalten();
  ASSERT_EQ(moved.wait_for(20s), std::future_status::ready);
  auto off = std::async(std::launch::async, [&driver] { driver.Ausgangssignal_setzen(1, 0); });
  sim->holdInput(false);
  const bool ended = off.wait_for(20s) == std::future_status::ready;
  if (!ended) sim.reset();
  ASSERT_TRUE(ended);
  EXPECT_EQ(sim->texts(), (std::vector<std::string>{"@B", "@V", "A0"}));
  EXPECT_FALSE(sim->moving());
}

// The driver called on threads of their own, as a worker and the GUI thread call it, with a clock
// that moves only as the test says: unless a test moves it, no answer is ever given up for
// silence, and nothing rests on how fast the threads run.
class SyncLine : public SyncRig {
 protected:
  static constexpr int kStands = 123;

  machine::TBeryl& unit() {
    auto& driver = beryl(clock);
    sim->setPositions({kStands, 0, 0, 0});
    sim->setMoveDuration(30s);
    return driver;
  }
  testsupport::ManualClock clock;
};

// A stop from another thread, at whatever moment it comes, leaves every command its own answer:
// the position query after a stopped move gives where the unit stands. The unit holds back its
// answers where a moment needs it.
TEST_F(SyncLine, EveryCommandAfterAStopGetsItsOwnAnswer) {
  using Driver = machine::TBeryl;
  // A jog as the jogging worker runs it: the move, the wait for its end, the position.
  const auto jog = [](Driver& d) {
    return [&d] {
      d.Vektorfahrt_ausfuehren(1, 8, 400, 0, 0, 1);
      d.Warten_bis_bereit();
      return d.Wert_abfragen('x');
    };
  };
  const auto stop = [](Driver& d) {
    return [&d] {
      d.Achsen_anhalten();
      return 0;
    };
  };
  const struct {
    const char* name;
    // Plays the moment and returns the worker's call and the stop's.
    std::function<std::pair<std::future<Outcome<int>>, std::future<Outcome<int>>>(Driver&)> play;
  } cases[] = {
      {"during the move's start answer",
       [&](Driver& d) {
         sim->holdFrom("L8,x400");
         auto worker = onThread(jog(d));
         EXPECT_TRUE(received("L8,x400"));
         auto stopped = onThread(stop(d));
         EXPECT_TRUE(received("@B"));
         // The move's start answer, busy; the stop's answer comes only after the next command,
         // which asks the identification first.
         sim->release();
         EXPECT_TRUE(received("@V"));
         sim->letGo();
         return std::pair(std::move(worker), std::move(stopped));
       }},
      {"while the end of the move is awaited",
       [&](Driver& d) {
         auto worker = onThread(jog(d));
         EXPECT_TRUE(sim->waitForMotion(true, kGuard));
         sim->holdFrom("@B");
         auto stopped = onThread(stop(d));
         EXPECT_TRUE(received("@V"));
         sim->letGo();
         return std::pair(std::move(worker), std::move(stopped));
       }},
      {"between a command and the read of its answer, the answer in",
       [&](Driver& d) {
         d.Befehl_senden("@Lx", machine::kSyncCr);
         EXPECT_TRUE(received("@Lx"));
         auto stopped = onThread(stop(d));
         EXPECT_TRUE(received("@B"));
         auto worker = onThread([&d] {
           const std::string answer = d.Antwort_lesen();
           return answer == "@Lx" + std::to_string(kStands) + "\r" ? d.Wert_abfragen('x') : -1;
         });
         return std::pair(std::move(worker), std::move(stopped));
       }},
      {"between a command and the read of its answer, the answer held",
       [&](Driver& d) {
         sim->holdFrom("@Lx");
         d.Befehl_senden("@Lx", machine::kSyncCr);
         EXPECT_TRUE(received("@Lx"));
         auto stopped = onThread(stop(d));
         EXPECT_TRUE(received("@B"));
         sim->letGo();
         EXPECT_EQ(finished(stopped).value_or(Outcome<int>{0, -1}).code, 0);
         auto worker = onThread([&d] {
           const std::string answer = d.Antwort_lesen();
           return answer == "@Lx" + std::to_string(kStands) + "\r" ? d.Wert_abfragen('x') : -1;
         });
         return std::pair(std::move(worker), onThread([] { return 0; }));
       }},
      {"while no worker runs",
       [&](Driver& d) {
         sim->holdFrom("@B");
         auto stopped = onThread(stop(d));
         EXPECT_TRUE(received("@B"));
         auto worker = onThread([&d] { return d.Wert_abfragen('x'); });
         EXPECT_TRUE(received("@V"));
         sim->letGo();
         return std::pair(std::move(worker), std::move(stopped));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& driver = unit();
    auto [worker, stopped] = c.play(driver);
    const auto stopOutcome = finished(stopped);
    const auto workerOutcome = finished(worker);
    ASSERT_TRUE(stopOutcome && workerOutcome) << "hangs";
    EXPECT_EQ(stopOutcome->code, 0);
    EXPECT_EQ(workerOutcome->code, 0);
    EXPECT_EQ(workerOutcome->value, kStands);
    EXPECT_FALSE(sim->moving());
    EXPECT_FALSE(driver.busy());
    // And so does the command after it.
    sim->setPositions({kStands + 1, 0, 0, 0});
    auto next = onThread([&driver] { return driver.Wert_abfragen('x'); });
    const auto nextOutcome = finished(next);
    ASSERT_TRUE(nextOutcome) << "hangs";
    EXPECT_EQ(nextOutcome->code, 0);
    EXPECT_EQ(nextOutcome->value, kStands + 1);
  }
}

// A line whose bytes never end an answer (a loose cable, a wrong baud rate) holds nobody: each
// read ends at its bound, on the driver's clock, with COMMUNICATION_ERROR; the identification
// finds no unit, and a stop, which the GUI thread sends, never throws.
TEST_F(SyncLine, BytesThatNeverEndAnAnswerAreAFailureNeverAWaitForEver) {
  using Driver = machine::TBeryl;
  const struct {
    const char* name;
    std::function<int(Driver&)> call;
    bool busy;   // the call finds the unit's move under way
    int code;    // the failure code thrown, 0: none
    int result;  // what the call gave when it returned (1: it returned, 0: it found no unit)
  } cases[] = {
      {"identification", [](Driver& d) { return d.Version_abfragen() ? 1 : 0; }, false, 0, 0},
      {"setting", [](Driver& d) { return d.Startgeschwindigkeit_einstellen(300), 1; }, false,
       machine::COMMUNICATION_ERROR, 0},
      {"position", [](Driver& d) { return d.Wert_abfragen('x'); }, false, machine::COMMUNICATION_ERROR, 0},
      {"move", [](Driver& d) { return d.Vektorfahrt_ausfuehren(1, 1, 40, 0, 0, 1), 1; }, false,
       machine::COMMUNICATION_ERROR, 0},
      {"wait for a move's end", [](Driver& d) { return d.Warten_bis_bereit(), 1; }, true, machine::COMMUNICATION_ERROR,
       0},
      {"stop", [](Driver& d) { return d.Achsen_anhalten(), 1; }, false, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& driver = unit();
    driver.Vektorfahrt_ausfuehren(1, 1, 400, 0, 0, 1);
    ASSERT_TRUE(driver.busy());
    if (!c.busy) driver.Achsen_anhalten();
    // Nothing the unit says comes through; bytes without CR come all the time.
    clock.stepOnEveryReading(10'000);
    sim->setSilent(true);
    sim->setNoise(true);
    auto call = onThread([&driver, &c] { return c.call(driver); });
    const auto outcome = finished(call);
    ASSERT_TRUE(outcome) << "waits for ever";
    EXPECT_EQ(outcome->code, c.code);
    EXPECT_EQ(outcome->value, c.result);
    clock.stepOnEveryReading(0);
  }
}

// A unit (or a noisy line) that repeats a status line without end holds no query: the query's
// wait ends as a whole at its bound on the driver's clock, skipped lines included, so that the
// identification finds no unit and a position is a failure. A wait for idle reads on while the
// unit says busy, however long, and ends at a stop.
TEST_F(SyncLine, StatusLinesWithoutEndHoldNoQueryAndAWaitForIdleUntilAStop) {
  using Driver = machine::TBeryl;
  const auto busyForEver = std::string("\x03\r");
  const struct {
    const char* name;
    std::function<int(Driver&)> call;
    int code;    // the failure code thrown, 0: none
    int result;  // what the call gave when it returned
  } cases[] = {
      {"identification", [](Driver& d) { return d.Version_abfragen() ? 1 : 0; }, 0, 0},
      {"position", [](Driver& d) { return d.Wert_abfragen('x'); }, machine::COMMUNICATION_ERROR, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& driver = unit();
    clock.stepOnEveryReading(10'000);
    sim->setSilent(true);
    sim->setNoise(true, busyForEver);
    auto call = onThread([&driver, &c] { return c.call(driver); });
    const auto outcome = finished(call);
    ASSERT_TRUE(outcome) << "waits for ever";
    EXPECT_EQ(outcome->code, c.code);
    EXPECT_EQ(outcome->value, c.result);
    EXPECT_TRUE(driver.busy());
    clock.stepOnEveryReading(0);
  }

  SCOPED_TRACE("wait for idle");
  auto& driver = unit();
  driver.Vektorfahrt_ausfuehren(1, 1, 400, 0, 0, 1);
  sim->setSilent(true);
  sim->setNoise(true, busyForEver);
  clock.stepOnEveryReading(10'000);
  auto waiting = onThread([&driver] { return driver.Warten_bis_bereit(), 1; });
  // Ten times the bound on the driver's clock, and still waiting.
  ASSERT_TRUE(clock.waitForReadings(clock.readings() + 3000, kGuard));
  EXPECT_EQ(waiting.wait_for(0s), std::future_status::timeout);
  driver.Achsen_anhalten();
  const auto outcome = finished(waiting);
  ASSERT_TRUE(outcome) << "waits for ever";
  EXPECT_EQ(outcome->code, 0);
  EXPECT_FALSE(driver.busy());
}

// The link may be closed from another thread (the connection step, the parameter dialog, the
// program's close) while a worker still talks to the unit: the worker's call ends as on a line
// that has gone (a motion that was awaited did not end as asked: it fails), the port is closed
// once the call has left it, and the unit can be connected again at once.
TEST_F(SyncLine, DisconnectingWhileAWorkerTalksToTheUnitEndsItsCall) {
  using Driver = machine::TBeryl;
  const struct {
    const char* name;
    std::function<int(Driver&)> call;
    std::string command;  // the call's command, which the unit does not answer
    int code;
  } cases[] = {
      {"wait for a move's end",
       [](Driver& d) {
         d.Vektorfahrt_ausfuehren(1, 1, 400, 0, 0, 1);
         d.Warten_bis_bereit();
         return 0;
       },
       "", machine::COMMUNICATION_ERROR},
      {"homing run", [](Driver& d) { return d.Referenzfahrt_ausfuehren("zxy"), 0; }, "", machine::COMMUNICATION_ERROR},
      {"a move's answer", [](Driver& d) { return d.Vektorfahrt_ausfuehren(1, 1, 400, 0, 0, 1), 0; }, "L1,x400",
       machine::COMMUNICATION_ERROR},
      {"position", [](Driver& d) { return d.Wert_abfragen('x'); }, "@Lx", machine::WAIT_TIMEOUT},
      {"setting", [](Driver& d) { return d.Startgeschwindigkeit_einstellen(300), 0; }, "#S300", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& driver = unit();
    if (!c.command.empty()) sim->holdFrom(c.command);
    auto call = onThread([&driver, &c] { return c.call(driver); });
    if (c.command.empty()) {
      EXPECT_TRUE(sim->waitForMotion(true, kGuard));
    } else {
      EXPECT_TRUE(received(c.command));
    }
    auto closed = onThread([&driver] { return driver.Trennen(), 0; });
    const auto outcome = finished(call);
    ASSERT_TRUE(outcome) << "the call waits for ever";
    ASSERT_TRUE(finished(closed)) << "the disconnection waits for ever";
    EXPECT_EQ(outcome->code, c.code);
    EXPECT_FALSE(driver.offen());
    EXPECT_FALSE(driver.busy());
    sim->letGo();
    ASSERT_TRUE(driver.Verbinden(kSyncPort));
    EXPECT_EQ(driver.Version_abfragen(), std::optional<std::string>(kBerylKennung));
  }
}

// A stop that came after the caller's last check but before the write keeps an executed move or
// homing run off the line; a stored move and the settings still go, and the request is reported
// once.
TEST_F(SyncRig, AStandingStopRequestKeepsAMoveOrHomingRunOffTheLine) {
  auto& driver = beryl();
  std::atomic<bool> stop{false};
  driver.bindStopRequest(stop);
  driver.Endgeschwindigkeit_einstellen(1, 400);
  driver.ReferenzGeschwindigkeit_einstellen(300);
  sim->clearLog();
  stop = true;
  EXPECT_EQ(thrownCode([&] { driver.Vektorfahrt_ausfuehren(1, 1, 40, 0, 0, 1); }), machine::USER_ABORT);
  EXPECT_FALSE(stop.load());
  EXPECT_EQ(sim->received(), "");

  stop = true;
  EXPECT_EQ(thrownCode([&] { driver.Referenzfahrt_ausfuehren("z"); }), machine::USER_ABORT);
  EXPECT_FALSE(stop.load());
  // The homing speed went into slot 1 and the working speed is back; no homing run was sent.
  EXPECT_EQ(sim->texts(), (std::vector<std::string>{"#E1,300", "#E1,400"}));

  sim->clearLog();
  stop = true;
  driver.Vektorfahrt_ausfuehren(1, 1, 40, 0, 0, 13);
  EXPECT_TRUE(stop.load());
  stop = false;
  driver.Vektorfahrt_ausfuehren(1, 1, 0, 40, 0, 1);
  driver.Warten_bis_bereit();
  EXPECT_EQ(sim->received(), cr("L1,x40") + exec("L1,y40"));
}

TEST_F(SyncRig, OpeningDiscardsWaitingInputAndReportsAPortThatIsNotThere) {
  // What waits on the line is no answer: the identification reads past what the drain left.
  attach(kBerylKennung);
  sim->sendRaw(std::string(3000, '\x03') + "junk\r");
  testsupport::ManualClock clock;
  machine::TBeryl driver(ui, gui, clock);
  ASSERT_TRUE(driver.Verbinden(kSyncPort));
  EXPECT_EQ(driver.Version_abfragen(), std::optional<std::string>(kBerylKennung));

  // A line that never stops sending cannot hold the opening: the drain takes a bounded amount,
  // and the identification then finds no unit.
  attach(kBerylKennung);
  sim->setSilent(true);
  sim->setNoise(true);
  clock.stepOnEveryReading(10'000);
  auto opened = std::async(std::launch::async,
                           [&driver] { return driver.Verbinden(kSyncPort) && !driver.Version_abfragen().has_value(); });
  // Should the opening hang, the line goes, which ends it.
  const bool ended = opened.wait_for(20s) == std::future_status::ready;
  if (!ended) sim.reset();
  ASSERT_TRUE(ended);
  EXPECT_TRUE(opened.get());

  ::setenv("VELTRIS_COM9", "/nonexistent/tty", 1);
  EXPECT_FALSE(driver.Verbinden(kSyncPort));
  EXPECT_FALSE(driver.offen());
  const auto boxes = ui.messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "COM9 kann nicht geöffnet werden!");
  EXPECT_EQ(boxes[0].caption, "Beryl Mikrocontroller-Unit");

  // A closed port sends nothing and never waits; it has no position, and a motion does not run.
  EXPECT_EQ(driver.Antwort_lesen(), "");
  EXPECT_EQ(thrownCode([&] { driver.Wert_abfragen('x'); }), machine::HANDLE_COM_PORT_ERROR);
  driver.Warten_bis_bereit();
  driver.Startgeschwindigkeit_einstellen(300);
  EXPECT_EQ(thrownCode([&] { driver.Vektorfahrt_ausfuehren(1, 1, 1, 1, 1, 1); }), machine::COMMUNICATION_ERROR);
  EXPECT_EQ(thrownCode([&] { driver.Referenzfahrt_ausfuehren("x"); }), machine::COMMUNICATION_ERROR);
  EXPECT_FALSE(driver.busy());
}

}  // namespace
}  // namespace machinetest
