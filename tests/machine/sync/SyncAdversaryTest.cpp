// Probes of the synchronous modules' driver (Beryl, Kyro) through the command layer, against the
// simulated module, for shapes its other tests and the soak do not try: bytes around an '@' in the
// unit's lines, a link closed or opened again while a call is under way, a stored pen step and a
// stop that comes while it is stored, a homing run that cannot be sent, and a set of lines, stops
// and clocks that the driver must take without a wrong number, a dropped command or a hang.
//
// The suite is built as an executable of its own, so that probes of faults not yet mended can be
// left out of a run as a whole (ctest -E sync_adversary_tests) or one by one (gtest's DISABLED_).
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SyncRig.h"
#include "machine/CommandLayer.h"
#include "machine/DefaultBackendFactory.h"
#include "machine/FailureCodes.h"
#include "machine/MachineParameters.h"
#include "machine/TraceLog.h"
#include "machine/sync/SyncSerialModule.h"

namespace machinetest {
namespace {

using namespace std::chrono_literals;

// The unit's line clock as the driver reads it, which a test may stop or speed up. While it stands
// no second of silence ends a read and no stop's hold ends by time, and a sleep returns after a
// short real pause, so that the sleeper looks again soon. Sleeps and readings are counted: a
// thread that waits for time to pass sleeps again and again, and one that waits for a line reads
// the clock at every look.
class ProbeClock final : public platform::Clock {
 public:
  explicit ProbeClock(platform::Clock& line) : line_(line) {
    base_ = line_.nowMicros();
    origin_ = base_;
  }

  std::int64_t nowMicros() override {
    const std::int64_t line = line_.nowMicros();
    std::int64_t now = 0;
    {
      std::lock_guard lock(mutex_);
      ++readings_;
      now = readingLocked(line);
    }
    changed_.notify_all();
    return now;
  }
  void sleepMicros(std::int64_t micros) override {
    bool frozen = false;
    {
      std::lock_guard lock(mutex_);
      ++sleeps_;
      frozen = frozen_;
    }
    changed_.notify_all();
    if (frozen) micros = std::min<std::int64_t>(micros, 2000);
    if (micros > 0) std::this_thread::sleep_for(std::chrono::microseconds(micros));
  }

  void freeze() {
    const std::int64_t line = line_.nowMicros();
    std::lock_guard lock(mutex_);
    frozenAt_ = readingLocked(line);
    frozen_ = true;
  }
  // Time runs again from where it stood, `jumpMicros` later.
  void thaw(std::int64_t jumpMicros = 0) {
    const std::int64_t line = line_.nowMicros();
    std::lock_guard lock(mutex_);
    origin_ = readingLocked(line) + jumpMicros;
    base_ = line;
    frozen_ = false;
  }
  // From now on the driver's time passes `rate` times as fast as the unit's.
  void setRate(double rate) {
    const std::int64_t line = line_.nowMicros();
    std::lock_guard lock(mutex_);
    origin_ = readingLocked(line);
    base_ = line;
    rate_ = rate;
  }
  std::uint64_t sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
  }
  bool waitForSleeps(std::uint64_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return sleeps_ >= count; });
  }
  // How often the clock was read: a thread that waits for a line reads it at every look.
  std::uint64_t readings() const {
    std::lock_guard lock(mutex_);
    return readings_;
  }
  bool waitForReadings(std::uint64_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return readings_ >= count; });
  }

 private:
  std::int64_t readingLocked(std::int64_t line) const {
    if (frozen_) return frozenAt_;
    return origin_ + static_cast<std::int64_t>(static_cast<double>(line - base_) * rate_);
  }

  platform::Clock& line_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool frozen_ = false;
  std::int64_t frozenAt_ = 0;
  std::int64_t origin_ = 0;
  std::int64_t base_ = 0;
  double rate_ = 1.0;
  std::uint64_t sleeps_ = 0;
  std::uint64_t readings_ = 0;
};

class SyncAdversary : public SyncRig {
 protected:
  SyncAdversary() {
    machine::Parameter_Vorbelegen(params);
    params.ComPort = 9;
  }
  ~SyncAdversary() override { disconnect(); }

  // Connects type `modul` (2 Beryl, 3 Kyro) to a new simulated unit as the connection step does
  // and sends the machine parameters with a ramp of `rampMs`, as a job begins. The driver keeps
  // its time on `time`, the unit's line clock unless the test stops it.
  bool connect(int modul, int rampMs) {
    disconnect();
    attach(modul == 2 ? kBerylKennung : kKyroKennung);
    time = std::make_unique<ProbeClock>(sim->clock());
    factory = std::make_unique<machine::DefaultBackendFactory>(ui, gui, *time);
    params.Modul = modul;
    params.Rampenlaenge = rampMs;
    try {
      layer.Steuerung_erzeugen(*factory);
      layer.Schnittstelle_anzeigen();
      if (!layer.Steuerung_verbinden(params.Schnittstellentext)) return false;
      layer.Version_abfragen();
      layer.InitializeSteuerung(false);
    } catch (int) {
      return false;
    }
    stop = false;
    return true;
  }
  machine::SyncSerialModule& driver() {
    return params.Modul == 2 ? static_cast<machine::SyncSerialModule&>(*backends.Beryl)
                             : static_cast<machine::SyncSerialModule&>(*backends.Kyro);
  }
  const char* spindleOff() const { return params.Modul == 2 ? "A0" : "A1,0"; }
  static std::string modelName(int modul) { return modul == 2 ? "Beryl: " : "Kyro: "; }

  // The outcome once the call has returned, or nullopt when it does not return within `guard`,
  // which only a hang runs out: the unit's line then hangs up and the driver's time runs on by
  // ten minutes, which ends whatever it waits for.
  template <typename T>
  std::optional<Outcome<T>> ended(std::future<Outcome<T>>& call, std::chrono::seconds guard = 10s) {
    if (call.wait_for(guard) == std::future_status::ready) return call.get();
    sim->hangUp();
    time->thaw(600'000'000);
    call.wait();
    return std::nullopt;
  }
  // Every command that moves the unit, of those it received since its log was cleared.
  std::vector<std::string> motions() const {
    std::vector<std::string> found;
    for (const auto& c : sim->commands())
      if ((!c.text.empty() && c.text[0] == 'L') || c.text.rfind("$H", 0) == 0 ||
          (c.text.empty() && c.terminator == machine::kSyncExecute))
        found.push_back(c.text);
    return found;
  }

  machine::Maschinenparameter params;
  machine::ControllerBackends backends;
  std::atomic<bool> stop{false};
  machine::CommandLayer layer{params, backends, stop};
  std::unique_ptr<ProbeClock> time;
  std::unique_ptr<machine::DefaultBackendFactory> factory;

 private:
  // The drivers go before the clock they keep time on, and that before the unit.
  void disconnect() {
    layer.Steuerung_trennen();
    backends.Beryl.reset();
    backends.Kyro.reset();
    factory.reset();
    time.reset();
  }
};

// Bytes before an '@' are no part of the unit's answer; neither are the busy and idle bytes among
// them. Noise that holds an idle byte and then an '@' while a job's last move runs must not end the
// wait for its end: the job would read the position of a unit that still runs, and its way out
// would switch the outputs off while the unit still moves and drops them, leaving the spindle on.
TEST_F(SyncAdversary, AnIdleByteBeforeAnAtSignDoesNotEndTheWaitForAMove) {
  for (const int modul : {2, 3}) {
    for (const std::string& noise : {std::string("x\x02@ab\r"), std::string("\x02@\r")}) {
      SCOPED_TRACE(modelName(modul) + machine::Steuerzeichen_darstellen(noise));
      ASSERT_TRUE(connect(modul, 200));
      layer.Ausgangssignal_setzen(1, 1);
      layer.Befehle_ausfuehren();
      // The unit's own time bounds the probe: a wait that the noise ends returns long before.
      sim->setMoveDuration(2s);
      auto job = onThread([this] {
        // -1: the wait for the move's end returned while the unit still ran.
        int read = -1;
        try {
          layer.Vektorfahrt_ausfuehren(1, 1, 100, 0, 0, 1);
          if (!sim->moving()) read = layer.Position_abfragen('x');
        } catch (int) {
        }
        layer.allOutputsOff();
        return read;
      });
      ASSERT_TRUE(sim->waitForMotion(true, kGuard));
      sim->sendRaw(noise);
      const auto outcome = ended(job);
      ASSERT_TRUE(outcome) << "hangs";
      EXPECT_EQ(outcome->code, 0);
      EXPECT_EQ(outcome->value, 100);
      EXPECT_EQ(sim->positionsAnsweredMoving(), 0);
      EXPECT_EQ(sim->dropped(), std::vector<std::string>{});
      // Once the unit has come to rest, whatever its outputs are then is what the job left.
      ASSERT_TRUE(sim->waitForMotion(false, kGuard));
      EXPECT_FALSE(sim->outputs()[1]) << "the spindle stays on";
    }
  }
}

// Garbage that holds a busy byte and then an '@', read where a position's answer is awaited: the
// position fails or is the unit's, and the job after it does not wait for ever for a unit that
// stands and said nothing of being busy.
TEST_F(SyncAdversary, ABusyByteBeforeAnAtSignDoesNotHoldTheNextJob) {
  for (const int modul : {2, 3}) {
    SCOPED_TRACE(modelName(modul));
    ASSERT_TRUE(connect(modul, 200));
    sim->setMoveDuration(50ms);
    sim->answerWith("@Lx", "ab\x03@cd\r@Lx0\r", 1);
    auto read = onThread([this] { return layer.Position_abfragen('x'); });
    const auto position = ended(read);
    ASSERT_TRUE(position) << "hangs";
    if (position->code == 0) {
      EXPECT_EQ(position->value, 0);
    } else {
      EXPECT_EQ(position->code, machine::COMMUNICATION_ERROR);
    }
    auto job = onThread([this] {
      layer.Vektorfahrt_ausfuehren(1, 1, 100, 0, 0, 1);
      return layer.Position_abfragen('x');
    });
    const auto moved = ended(job);
    ASSERT_TRUE(moved) << "the move waits for ever before it is sent; the unit received "
                       << machine::Steuerzeichen_darstellen(sim->received());
    EXPECT_EQ(moved->code, 0);
    EXPECT_EQ(moved->value, 100);
  }
}

// The link closed (the connection step, the parameter dialog, the program's end) while a move or a
// homing run waits to be sent, here for the identification that brings the line back in step
// after a garbled line: the call ends as on a line that has gone, and nothing of it reaches the
// unit. Written after the close began, the motion would run with the port closed behind it, where
// no stop can reach it.
TEST_F(SyncAdversary, AMotionWaitingToBeSentWhenTheLinkIsClosedNeverReachesTheUnit) {
  const struct {
    const char* name;
    int refFreq;                    // the reference speed sent with the machine parameters
    std::function<void()> arrange;  // a garbled line that comes before the motion
    std::function<void()> motion;
  } cases[] = {
      {"a move", 400, [this] { sim->sendRaw("junk\r"); }, [this] { layer.Vektorfahrt_ausfuehren(1, 1, 100, 0, 0, 1); }},
      {"a homing run", 300, [this] { sim->answerWith("#E1,300", "\x02\rjunk\r", 1); },
       [this] { layer.Referenzfahrt_Reihenfolge(1, 1, 1, 0); }},
  };
  for (const int modul : {2, 3}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(modelName(modul) + c.name);
      params.RefFreq = c.refFreq;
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
      const auto outcome = ended(job);
      ASSERT_TRUE(outcome) << "hangs";
      EXPECT_EQ(outcome->code, machine::COMMUNICATION_ERROR);
      // Connected again and asked, the unit has taken everything written before.
      ASSERT_TRUE(driver().Verbinden(kSyncPort));
      auto read = onThread([this] { return layer.Position_abfragen('y'); });
      ASSERT_TRUE(ended(read)) << "hangs";
      EXPECT_EQ(motions(), std::vector<std::string>{})
          << "the unit received " << machine::Steuerzeichen_darstellen(sim->received());
      EXPECT_EQ(sim->positions(), (peers::SyncSim::Positions{500, 500, 500, 0}));
      time->thaw();
    }
  }
}

// A move written, then the link closed and opened again (the connection step) before its end was
// awaited: the wait must not take the new link's quiet for the move's end. Closed alone, the wait
// fails; opened again, nothing has said that the unit stands.
TEST_F(SyncAdversary, AMoveWhoseLinkWasClosedAndOpenedAgainIsNotTakenForDone) {
  for (const int modul : {2, 3}) {
    for (const bool again : {false, true}) {
      SCOPED_TRACE(modelName(modul) + (again ? "closed and opened again" : "closed"));
      ASSERT_TRUE(connect(modul, 200));
      sim->setMoveDuration(30s);
      driver().Vektorfahrt_ausfuehren(1, 1, 100, 0, 0, 1);
      ASSERT_TRUE(sim->waitForMotion(true, kGuard));
      layer.Steuerung_trennen();
      if (again) {
        ASSERT_TRUE(layer.Steuerung_verbinden(params.Schnittstellentext));
      }
      auto wait = onThread([this] {
        layer.Warten_bis_bereit();
        return sim->moving() ? -1 : 0;
      });
      const auto outcome = ended(wait);
      ASSERT_TRUE(outcome) << "hangs";
      if (outcome->code == 0) {
        EXPECT_EQ(outcome->value, 0) << "-1: the wait returned while the unit still ran";
      } else {
        EXPECT_EQ(outcome->code, machine::COMMUNICATION_ERROR);
      }
    }
  }
}

// Beryl's pen step (output 122) is stored and run by the next empty execute. A stop that comes
// while the step is being stored (here while the line is brought in step before it) keeps it from
// running: the execute after it ends with USER_ABORT, and the outputs switched off on the job's
// way out must not run it either.
TEST_F(SyncAdversary, APenStepThatAStopHeldBackDoesNotRunOnTheWayOut) {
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
  const auto stored = ended(store);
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
  const auto outcome = ended(job);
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
TEST_F(SyncAdversary, EveryHomingRunPutsTheWorkingSpeedBack) {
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
      params.RefFreq = 300;
      ASSERT_TRUE(connect(modul, 200));
      sim->setMoveDuration(c.during ? 30s : 50ms);
      if (c.arrange) c.arrange();
      sim->clearLog();
      auto homing = onThread([this] { return layer.Referenzfahrt_Reihenfolge(1, 1, 1, 0), 0; });
      if (c.during) {
        ASSERT_TRUE(sim->waitForMotion(true, kGuard));
        c.during();
      }
      const auto outcome = ended(homing);
      ASSERT_TRUE(outcome) << "hangs";
      EXPECT_EQ(outcome->code, c.code);
      EXPECT_EQ(driver().geschwindigkeit(1), params.Arbeitsfreq);
      if (!c.unitStays) continue;
      // The unit ends its run; the next homing run goes, and slot 1 holds the working speed.
      sim->finishMotion();
      sim->setMoveDuration(50ms);
      stop = false;
      auto next = onThread([this] { return layer.Referenzfahrt_Reihenfolge(1, 1, 1, 0), 0; });
      const auto nextOutcome = ended(next);
      ASSERT_TRUE(nextOutcome) << "hangs";
      EXPECT_EQ(nextOutcome->code, 0);
      std::string lastSlotOne;
      for (const auto& text : sim->texts())
        if (text.rfind("#E1,", 0) == 0) lastSlotOne = text;
      EXPECT_EQ(lastSlotOne, "#E1," + std::to_string(params.Arbeitsfreq))
          << "the unit received " << machine::Steuerzeichen_darstellen(sim->received());
      EXPECT_EQ(driver().geschwindigkeit(1), params.Arbeitsfreq);
    }
  }
  params.RefFreq = 400;
}

// What held: answers at and beyond the bytes a line keeps, answers for another axis, status bytes
// inside and in either order, an identification cut by a second of silence, an '@' inside garbage
// without status bytes. Each position is the unit's or a failure, never another number, and the
// job after it gets its move's whole length.
TEST_F(SyncAdversary, OddLinesGiveThePositionOrAFailureAndTheNextMoveGoesItsLength) {
  constexpr int kAt = 400;
  const auto padded = [](std::size_t length) {
    // "@Lx", blanks, "400", CR: `length` bytes in all.
    return "@Lx" + std::string(length - 7, ' ') + "400\r";
  };
  const struct {
    const char* name;
    std::vector<int> moduls;
    std::string answer;  // the unit's answer to "@Lx"
    bool mayFail;        // a failure is as good as the position
  } cases[] = {
      {"a Beryl line of 31 bytes", {2}, padded(31), false},
      {"a Beryl line of 32 bytes", {2}, padded(32), true},
      {"a Beryl line of 33 bytes", {2}, padded(33), true},
      {"a Kyro line of 255 bytes", {3}, padded(255), false},
      {"a Kyro line of 256 bytes", {3}, padded(256), true},
      {"a Kyro line of 257 bytes", {3}, padded(257), true},
      {"the answer for another axis", {2, 3}, "@Ly400\r", true},
      {"idle then busy inside the answer",
       {2, 3},
       "@Lx4\x02\x03"
       "00\x02\r",
       false},
      {"stray bytes and an '@' before the answer", {2, 3}, "\xFFj@nk\r@Lx400\r", true},
      {"the answer cut by a second of silence", {2, 3}, "@Lx4", true},
  };
  for (const auto& c : cases) {
    for (const int modul : c.moduls) {
      SCOPED_TRACE(modelName(modul) + c.name);
      ASSERT_TRUE(connect(modul, 200));
      sim->setPositions({kAt, 0, 0, 0});
      sim->setMoveDuration(50ms);
      sim->answerWith("@Lx", c.answer, 1);
      auto read = onThread([this] { return layer.Position_abfragen('x'); });
      const auto position = ended(read);
      ASSERT_TRUE(position) << "hangs";
      if (position->code == 0) {
        EXPECT_EQ(position->value, kAt);
      } else {
        EXPECT_TRUE(c.mayFail) << "failure code " << position->code;
      }
      // The rest of a cut answer comes late, for nobody.
      if (c.answer.back() != '\r') sim->sendRaw("00\r");
      auto job = onThread([this] {
        layer.Vektorfahrt_ausfuehren(1, 1, 100, 0, 0, 1);
        return layer.Position_abfragen('x');
      });
      const auto moved = ended(job);
      ASSERT_TRUE(moved) << "hangs";
      EXPECT_EQ(moved->code, 0);
      EXPECT_EQ(moved->value, kAt + 100);
      EXPECT_EQ(sim->dropped(), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace machinetest

namespace machinetest {
namespace {

// A decelerated stop pressed while the job waits for a move's end, on a unit that answers it busy
// and says with an idle line when it has come to rest: the hold ends there, and the way out
// switches the spindle off without waiting out the whole ramp (here 60000 ms, over a minute).
// The driver's time stands once the stop is out, so that only the unit's lines can end the hold.
// Whether the wait for the move's end has begun to read the stop's answer when it sees the stop
// depends on the moment; the stop is made a few times, and each must end the hold.
TEST_F(SyncAdversary, AUnitThatSaysItCameToRestEndsTheHoldOfAStopMadeDuringAWait) {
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
      const bool spindleOffSent = sim->waitForCommand(spindleOff(), 5s);
      EXPECT_TRUE(spindleOffSent) << "the way out still waits out the ramp; the unit received "
                                  << machine::Steuerzeichen_darstellen(sim->received());
      if (!spindleOffSent) {
        // The driver's time jumps past the hold, which ends the job.
        time->thaw(100'000'000);
        ASSERT_TRUE(ended(job)) << "hangs";
        break;
      }
      time->thaw();
      const auto outcome = ended(job);
      ASSERT_TRUE(outcome) << "hangs";
      EXPECT_EQ(outcome->code, 0);
      EXPECT_EQ(outcome->value, machine::USER_ABORT);
      EXPECT_FALSE(sim->outputs()[1]);
    }
  }
}

// What held: stops of every order while a move runs on a unit that runs down over its ramp, a
// ramp of 0, a second stop during the hold with a new ramp on its way, noise during the hold, and
// a driver's clock a little faster than the unit's. The job ends by the stop, its way out switches
// the spindle off, and the unit drops nothing.
TEST_F(SyncAdversary, EveryStopLetsTheWayOutReachTheUnitAndNothingHangs) {
  const struct {
    const char* name;
    int ramp;
    bool stopBusy;                 // the unit answers "@B" busy while it runs down
    std::function<void()> play;    // the stops and the unit's lines, while the move runs
    std::function<void()> wayOut;  // what the job's way out does before the outputs
  } cases[] = {
      {"a ramp of 0", 0, false, [this] { layer.Achsen_anhalten(); }, {}},
      {"@B, then @S",
       2000,
       false,
       [this] {
         layer.Achsen_anhalten();
         ASSERT_TRUE(received("@B"));
         layer.Achsen_sofort_stoppen();
       },
       {}},
      {"@S, then @B",
       2000,
       false,
       [this] {
         layer.Achsen_sofort_stoppen();
         ASSERT_TRUE(received("@S"));
         layer.Achsen_anhalten();
       },
       {}},
      {"a second @B during the hold, a shorter ramp on its way", 1000, false,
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
       false,
       [this] {
         layer.Achsen_anhalten();
         ASSERT_TRUE(received("@B"));
         sim->sendRaw("\xFF");
         sim->sendRaw("ju\x03nk\r");
       },
       {}},
      {"the driver's clock 5 % faster than the unit's",
       1000,
       false,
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
      sim->setRunDown(true, c.stopBusy);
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
      const auto outcome = ended(job);
      ASSERT_TRUE(outcome) << "hangs";
      EXPECT_EQ(outcome->code, 0);
      EXPECT_EQ(outcome->value, machine::USER_ABORT);
      EXPECT_FALSE(sim->moving());
      EXPECT_FALSE(sim->outputs()[1]) << machine::Steuerzeichen_darstellen(sim->received());
      EXPECT_EQ(sim->dropped(), std::vector<std::string>{});
      EXPECT_EQ(sim->positionsAnsweredMoving(), 0);
    }
  }
}

}  // namespace
}  // namespace machinetest
