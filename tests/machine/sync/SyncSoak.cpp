// The soak's jobs, the threads that stop them and make noise at random moments, and the checks
// after each job.
#include "SyncSoak.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "SyncSim.h"
#include "machine/CommandLayer.h"
#include "machine/DefaultBackendFactory.h"
#include "machine/FailureCodes.h"
#include "machine/MachineParameters.h"
#include "machine/TraceLog.h"
#include "support/QueueDispatcher.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"

namespace machinetest {

namespace {

using namespace std::chrono_literals;
using Positions = peers::SyncSim::Positions;

// Only a hang runs this out.
constexpr auto kGuard = std::chrono::seconds(60);
// Caps only the texts kept in figures.findings; note drops texts past this count, while the
// counters keep counting.
constexpr std::size_t kMaxFindings = 20;
// Port number put into the parameters; connect points the environment variable ending in the same
// number at the simulator's device path.
constexpr int kSimPort = 9;

// drawPlan picks these with weights 3 (Position), 8 (Move), 3 (Setting), 2 (Homing) and 3
// (OutputOn) out of 20.
enum class OpKind { Position, Move, Setting, Homing, OutputOn };

// Which fields matter depends on kind: Move reads delta and speedIndex, Position reads axis,
// Setting reads setting and value.
struct Op {
  OpKind kind = OpKind::Position;
  int axis = 0;  // 0 x, 1 y, 2 z
  std::array<int, 3> delta{};
  int speedIndex = 1;
  int setting = 0;  // 0 start speed, 1 working speed, 2 ramp
  int value = 0;
};

// What one job does and meets, drawn from the seed.
struct Plan {
  int ramp = 0;  // ms, sent with the machine parameters
  int moveMs = 5;
  bool runDown = true;
  bool answerBusy = false;
  int answerDelayMs = 0;
  // Set in 5 of 20 draws: in 3 to a fixed text and in 2 to an empty one; unset leaves the
  // simulator's normal answer.
  std::optional<std::string> stopAnswer;  // the unit's own answer to every stop
  std::vector<Op> ops;
  bool stop = false;
  bool immediate = false;
  bool atMoveEnd = false;
  int stopAfterMs = 0;
  bool fault = false;
  std::string noise;
  int noiseAfterMs = 0;
};

// Draws every value from rng in a fixed order, so a seed replays the same sequence of plans;
// adding or reordering a draw changes every later job of that seed.
Plan drawPlan(std::mt19937_64& rng) {
  const auto pick = [&rng](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); };
  const auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };
  Plan plan;
  static constexpr std::array<int, 4> kRamps{0, 30, 80, 150};
  plan.ramp = kRamps[static_cast<std::size_t>(pick(0, 3))];
  plan.moveMs = pick(2, 25);
  plan.runDown = chance(0.85);
  plan.answerBusy = chance(0.5);
  // Only ramps of 30, 80 or 150 qualify, and the delay stays within half the ramp, e.g. ramp 80
  // gives 1 to 40 ms.
  if (plan.ramp > 2 && chance(0.2)) plan.answerDelayMs = pick(1, plan.ramp / 2);
  // 0 to 2 set the fixed stop answer, 3 or 4 the empty one, and 5 to 19 leave the stop answered
  // normally.
  const int lines = pick(0, 19);
  if (lines < 3) plan.stopAnswer = std::string("\x02\r\x02\r");
  if (lines == 3 || lines == 4) plan.stopAnswer = std::string();
  const int count = pick(2, 6);
  for (int i = 0; i < count; ++i) {
    Op op;
    const int kind = pick(0, 19);
    if (kind < 8) {
      op.kind = OpKind::Move;
      // Redraws until some axis is non-zero, so a move always has somewhere to go and afterMotion
      // can tell a unit that stood still.
      while (op.delta == std::array<int, 3>{})
        for (int& d : op.delta) d = chance(0.6) ? pick(-400, 400) : 0;
      op.speedIndex = pick(1, 2);
    } else if (kind < 12) {
      op.kind = OpKind::Position;
      op.axis = pick(0, 2);
    } else if (kind < 15) {
      op.kind = OpKind::Setting;
      op.setting = pick(0, 2);
      // Ramp settings reuse the plan ramp values; speeds lie in 200 to 600.
      op.value = op.setting == 2 ? kRamps[static_cast<std::size_t>(pick(0, 3))] : pick(200, 600);
    } else if (kind < 17) {
      op.kind = OpKind::Homing;
    } else {
      op.kind = OpKind::OutputOn;
    }
    plan.ops.push_back(op);
  }
  // These chances are drawn independently; immediate and atMoveEnd only matter when stop is set,
  // and stopAfterMs only when atMoveEnd is not.
  plan.stop = chance(0.6);
  plan.immediate = chance(0.3);
  plan.atMoveEnd = chance(0.35);
  plan.stopAfterMs = pick(0, 40);
  plan.fault = chance(0.15);
  // Bytes, garbage lines, and status bytes before an '@' in lines that begin no answer.
  static const std::array<std::string, 9> kNoise{"\xFF",
                                                 "\xFE\xFD",
                                                 "junk\r",
                                                 "ab\x03"
                                                 "cd\r",
                                                 "x\x02\r",
                                                 "\x03junk\r",
                                                 "x\x02@ab\r",
                                                 "\x02@\r",
                                                 "ab\x03@cd\r"};
  // One noise entry per plan, sent only when fault is drawn.
  plan.noise = kNoise[static_cast<std::size_t>(pick(0, static_cast<int>(kNoise.size()) - 1))];
  plan.noiseAfterMs = pick(0, 25);
  return plan;
}

// Only the first three entries are shown, e.g. {5, -3, 0, 0} gives "5,-3,0".
std::string positionsText(const Positions& p) {
  return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// The unit and the program's side of it, made again after a job that hung.
class Bench {
 public:
  // Modul 2 picks one simulated unit, any other value the other.
  explicit Bench(int modul) : modul_(modul) {}
  ~Bench() { disconnect(); }

  // Safe to call again: it first tears down the old connection, then builds a fresh simulator,
  // factory and parameters; false when the connection fails or the layer throws an int code.
  bool connect() {
    disconnect();
    sim = std::make_unique<peers::SyncSim>(modul_ == 2 ? "Korund-Beryl V2.4" : "Vorudoz V1.1");
    ::setenv("VELTRIS_COM9", sim->devicePath().c_str(), 1);
    // The factory's drivers keep time on the simulator's clock, which is why disconnect drops them
    // before a new simulator replaces this one.
    factory_ = std::make_unique<machine::DefaultBackendFactory>(ui, gui, sim->clock());
    machine::Parameter_Vorbelegen(params);
    params.Modul = modul_;
    params.ComPort = kSimPort;
    // Copied once here, so the stop layer starts with the same settings; the per-job ramp later
    // written into params does not reach it.
    stopParams = params;
    try {
      layer.Steuerung_erzeugen(*factory_);
      layer.Schnittstelle_anzeigen();
      if (!layer.Steuerung_verbinden(params.Schnittstellentext)) return false;
      layer.Version_abfragen();
    } catch (int) {
      return false;
    }
    return true;
  }

  testsupport::ScriptedUi ui;
  testsupport::QueueDispatcher gui;
  std::unique_ptr<peers::SyncSim> sim;
  machine::Maschinenparameter params;
  machine::Maschinenparameter stopParams;  // the GUI thread's copy, for its stops
  machine::ControllerBackends backends;
  // Abort flag shared by both layers.
  std::atomic<bool> bAbbruch{false};
  // Declared after params, backends and bAbbruch so those members are built before the layers bind
  // to them.
  machine::CommandLayer layer{params, backends, bAbbruch};
  machine::CommandLayer stopLayer{stopParams, backends, bAbbruch};

 private:
  // The drivers go before the unit whose clock they keep time on.
  void disconnect() {
    layer.Steuerung_trennen();
    backends.Beryl.reset();
    backends.Kyro.reset();
  }

  int modul_;
  std::unique_ptr<machine::DefaultBackendFactory> factory_;
};

// One job on the job thread: its findings, and the codes it ended with.
class Job {
 public:
  // Keeps references to the bench and plan; runSyncSoak joins all job threads before either goes
  // out of scope.
  Job(Bench& bench, const Plan& plan) : b_(bench), plan_(plan) {}

  // The body and the way out, as a milling job has them.
  void run() {
    // The expected positions start where the unit stands; moves add their deltas and homing zeroes
    // them.
    expected_ = b_.sim->positions();
    try {
      // Runs before opsBegun_ is set, so the stopper and noise threads wait until the machine
      // parameters have been sent.
      b_.layer.InitializeSteuerung(false);
      {
        std::lock_guard lock(fireMutex_);
        opsBegun_ = true;
      }
      fired_.notify_all();
      // Ops run in plan order; the first int code thrown ends the body and skips the rest.
      for (const auto& op : plan_.ops) runOp(op);
    } catch (int code) {
      bodyCode = code;
    }
    {
      // Both flags are set even when initialization threw, so a thread waiting in opsBegun wakes
      // and gives up instead of waiting forever.
      std::lock_guard lock(fireMutex_);
      opsBegun_ = true;
      bodyDone_ = true;
    }
    fired_.notify_all();
    try {
      // Axes are halted only after a failure other than a user abort; a code thrown by the halt is
      // swallowed so the outputs are still switched off.
      if (bodyCode != 0 && bodyCode != machine::USER_ABORT) {
        try {
          b_.layer.haltAxes();
        } catch (int) {
        }
      }
      // Runs after every body; a code it throws becomes wayOutCode, which runSyncSoak counts as
      // unexplained unless noise was sent.
      b_.layer.allOutputsOff();
    } catch (int code) {
      wayOutCode = code;
    }
  }

  // On a thread of its own: a stop at a random moment of the body, or as a move ends.
  void stopper() {
    if (!opsBegun()) return;
    // Polls in 5 ms steps until the simulator reports motion, giving up once the body is done; the
    // wait below is then moveMs, so the stop lands about as the move ends.
    if (plan_.atMoveEnd) {
      for (;;) {
        {
          std::lock_guard lock(fireMutex_);
          if (bodyDone_) return;
        }
        if (b_.sim->waitForMotion(true, 5ms)) break;
      }
    }
    std::unique_lock lock(fireMutex_);
    const auto after = std::chrono::milliseconds(plan_.atMoveEnd ? plan_.moveMs : plan_.stopAfterMs);
    // True when the body finished within the delay, and then no stop is sent; otherwise the stop
    // goes out with fireMutex_ held, so the body cannot mark itself done until the stop call
    // returns.
    if (fired_.wait_for(lock, after, [this] { return bodyDone_; })) return;
    stopFired = true;
    if (plan_.immediate) {
      // Uses the stop layer with its own parameter copy, on this thread, while the job thread
      // drives the main layer.
      b_.stopLayer.Achsen_sofort_stoppen();
    } else {
      b_.stopLayer.Achsen_anhalten();
    }
  }

  // On a thread of its own: the unit's noise at a random moment of the body.
  void noiseMaker() {
    if (!opsBegun()) return;
    std::unique_lock lock(fireMutex_);
    // Same timing pattern as the stopper: nothing is sent if the body ends within noiseAfterMs.
    if (fired_.wait_for(lock, std::chrono::milliseconds(plan_.noiseAfterMs), [this] { return bodyDone_; })) return;
    faultFired = true;
    b_.sim->sendRaw(plan_.noise);
  }

  std::atomic<bool> stopFired{false};
  std::atomic<bool> faultFired{false};
  // Zero means the body threw no code.
  int bodyCode = 0;
  int wayOutCode = 0;
  // The figure each finding counts in, and what was found.
  std::vector<std::pair<int SyncSoakFigures::*, std::string>> findings;

 private:
  void found(int SyncSoakFigures::*figure, const std::string& what) { findings.emplace_back(figure, what); }

  // Waits until the job's own operations begin (the machine parameters sent); false when the body
  // ended before.
  bool opsBegun() {
    // True only if the body had not finished by the time this thread woke.
    std::unique_lock lock(fireMutex_);
    fired_.wait(lock, [this] { return opsBegun_; });
    return !bodyDone_;
  }

  void runOp(const Op& op) {
    switch (op.kind) {
      case OpKind::Position: {
        const char axis = "xyz"[op.axis];
        const int read = b_.layer.Position_abfragen(axis);
        // The read is checked against the simulator's own position right after the call, not
        // against expected_.
        const int unit = b_.sim->positions()[static_cast<std::size_t>(op.axis)];
        if (read != unit)
          found(&SyncSoakFigures::wrongPositions,
                std::string("read ") + axis + " " + std::to_string(read) + ", the unit at " + std::to_string(unit));
        break;
      }
      case OpKind::Move: {
        const Positions before = expected_;
        b_.layer.Vektorfahrt_ausfuehren(1, op.speedIndex, op.delta[0], op.delta[1], op.delta[2], 1);
        // Reached only when the move returned; a thrown code leaves expected_ unchanged and ends
        // the body.
        for (std::size_t i = 0; i < 3; ++i) expected_[i] += op.delta[i];
        afterMotion("move " + positionsText({op.delta[0], op.delta[1], op.delta[2], 0}), before);
        break;
      }
      case OpKind::Homing: {
        const Positions before = expected_;
        b_.layer.Referenzfahrt_Reihenfolge(1, 1, 1, 0);
        b_.layer.Warten_bis_bereit();
        // A homing run is expected to end with every axis at zero.
        for (std::size_t i = 0; i < 3; ++i) expected_[i] = 0;
        afterMotion("homing run", before);
        break;
      }
      case OpKind::Setting:
        if (op.setting == 0) b_.layer.Startgeschwindigkeit_einstellen(op.value);
        // The working speed is always set for speed index 1.
        if (op.setting == 1) b_.layer.Endgeschwindigkeit_einstellen(1, op.value);
        if (op.setting == 2) b_.layer.Rampenlaenge_einstellen(op.value);
        break;
      case OpKind::OutputOn:
        // The output is set and the commands carried out; the way out must clear it, which
        // runSyncSoak checks through the simulator's outputs.
        b_.layer.Ausgangssignal_setzen(1, 1);
        b_.layer.Befehle_ausfuehren();
        break;
    }
  }

  // A motion that returned without a code has ended, where it was sent.
  void afterMotion(const std::string& what, const Positions& before) {
    // A call that returned while the simulator still moves counts as a wait that ended early.
    if (b_.sim->moving()) found(&SyncSoakFigures::waitsEndedRunning, what + ": the wait ended while the unit ran");
    const Positions at = b_.sim->positions();
    if (std::equal(at.begin(), at.begin() + 3, expected_.begin())) return;
    // Example: before 0,0,0 and sent to 100,0,0; a unit at 0,0,0 counts as a dropped command, one
    // at 50,0,0 as a wrong position.
    if (std::equal(at.begin(), at.begin() + 3, before.begin()) && before != expected_) {
      found(&SyncSoakFigures::droppedCommands, what + ": the unit did not move");
    } else {
      found(&SyncSoakFigures::wrongPositions,
            what + ": the unit at " + positionsText(at) + ", sent to " + positionsText(expected_));
    }
  }

  Bench& b_;
  const Plan& plan_;
  Positions expected_{};
  std::mutex fireMutex_;
  std::condition_variable fired_;
  bool opsBegun_ = false;
  bool bodyDone_ = false;
};

// Reads the whole trace file and renders its control characters as text; the trace is cleared at
// the start of each job, so it covers only the current job.
std::string traceOfTheJob() {
  std::ifstream in(machine::Protokolldatei());
  std::stringstream text;
  text << in.rdbuf();
  return machine::Steuerzeichen_darstellen(text.str());
}

}  // namespace

// One bench and one random stream serve all jobs; each job runs on a worker thread, optionally
// with stopper and noise threads, while this thread drains the GUI queue and afterwards tallies
// what it found.
SyncSoakFigures runSyncSoak(int modul, std::uint64_t seed, int jobs,
                            const std::function<void(int job, const SyncSoakFigures&)>& progress) {
  testsupport::ProgramFolder folder("veltris-soak");
  SyncSoakFigures figures;
  std::mt19937_64 rng(seed);
  auto bench = std::make_unique<Bench>(modul);
  const auto note = [&figures](const std::string& what) {
    if (figures.findings.size() < kMaxFindings) figures.findings.push_back(what);
  };
  // A failed first connection counts as a hung call and ends the soak.
  if (!bench->connect()) {
    note("the unit did not connect");
    ++figures.hungCalls;
    return figures;
  }
  for (int n = 1; n <= jobs; ++n) {
    const Plan plan = drawPlan(rng);
    Bench& b = *bench;
    const std::string name = "job " + std::to_string(n) + " (seed " + std::to_string(seed) + "): ";
    // The unit stands when a job begins: the last one ended with its outputs off.
    if (!b.sim->waitForMotion(false, 10s)) {
      ++figures.waitsEndedRunning;
      note(name + "the unit still ran when the job began");
      b.sim->waitForMotion(false, kGuard);
    }
    // Both the trace and the simulator's log are cleared, so findings show only this job's
    // traffic.
    machine::Protokoll_loeschen();
    b.sim->clearLog();
    b.sim->setMoveDuration(std::chrono::milliseconds(plan.moveMs));
    b.sim->setRunDown(plan.runDown, plan.answerBusy, std::chrono::milliseconds(plan.answerDelayMs));
    // Both stop commands get the same answer.
    for (const char* stop : {"@B", "@S"}) {
      if (plan.stopAnswer) {
        b.sim->answerWith(stop, *plan.stopAnswer);
      } else {
        b.sim->answerNormally(stop);
      }
    }
    // Goes out with the machine parameters in InitializeSteuerung; stopParams keeps the value from
    // connect.
    b.params.Rampenlaenge = plan.ramp;
    // A job begins without a stop request, as a milling job does.
    b.bAbbruch = false;

    Job job(b, plan);
    std::atomic<bool> done{false};
    // done is set only after run returns, covering the body and the way out.
    std::thread worker([&job, &done] {
      job.run();
      done = true;
    });
    std::thread stopper;
    std::thread noiseMaker;
    if (plan.stop) stopper = std::thread([&job] { job.stopper(); });
    if (plan.fault) noiseMaker = std::thread([&job] { job.noiseMaker(); });
    // Runs queued GUI work on this thread until the worker is done or kGuard passes.
    const bool ended = b.gui.drainUntil([&done] { return done.load(); }, kGuard);
    // A hung job is counted once, then the line is hung up and the queue drained again so the
    // joins below can complete.
    if (!ended) {
      ++figures.hungCalls;
      note(name + "hangs\n" + traceOfTheJob());
      // The line hangs up, which ends whatever the driver waits for.
      b.sim->hangUp();
      b.gui.drainUntil([&done] { return done.load(); }, kGuard);
    }
    worker.join();
    if (stopper.joinable()) stopper.join();
    if (noiseMaker.joinable()) noiseMaker.join();

    ++figures.jobs;
    figures.stops += job.stopFired ? 1 : 0;
    figures.faults += job.faultFired ? 1 : 0;
    figures.stoppedJobs += job.bodyCode == machine::USER_ABORT ? 1 : 0;
    figures.failedJobs += job.bodyCode != 0 && job.bodyCode != machine::USER_ABORT ? 1 : 0;
    // Each finding increments the counter its member pointer names and adds its text.
    for (const auto& [figure, what] : job.findings) {
      ++(figures.*figure);
      note(name + what);
    }
    // Codes, dropped commands, positions and outputs are checked only for jobs that ended by
    // themselves.
    if (ended) {
      // A code is explained if the body had none, noise was sent, or it was a user abort after a
      // stop; a code on the way out needs noise to explain it.
      const bool codeExplained =
          job.bodyCode == 0 || job.faultFired || (job.bodyCode == machine::USER_ABORT && job.stopFired);
      if (!codeExplained || (job.wayOutCode != 0 && !job.faultFired)) {
        ++figures.unexplainedFailures;
        note(name + "failure code " + std::to_string(job.bodyCode) + ", on the way out " +
             std::to_string(job.wayOutCode));
      }
      if (const auto dropped = b.sim->dropped(); !dropped.empty()) {
        ++figures.droppedCommands;
        std::string texts;
        for (const auto& t : dropped) texts += " \"" + machine::Steuerzeichen_darstellen(t) + "\"";
        note(name + "the unit dropped" + texts);
      }
      // Any position answered while the unit moved counts as a wait that ended early.
      if (b.sim->positionsAnsweredMoving() > 0) {
        ++figures.waitsEndedRunning;
        note(name + "a position was read while the unit ran");
      }
      const auto outputs = b.sim->outputs();
      if (std::any_of(outputs.begin(), outputs.end(), [](bool on) { return on; })) {
        ++figures.outputsLeftOn;
        note(name + "an output stayed on");
      }
    }
    // The first finding comes with the trace and the bytes of its job.
    if (figures.found() > 0 && figures.findings.size() == 1 && figures.findings.front().find('\n') == std::string::npos)
      figures.findings.front() +=
          "\nthe unit received: " + machine::Steuerzeichen_darstellen(b.sim->received()) + "\n" + traceOfTheJob();
    // After a hang the bench is connected again before the next job; if that fails, the soak ends.
    if (!ended && !bench->connect()) {
      note("the unit did not connect again");
      return figures;
    }
    // Reports progress every 100 jobs, e.g. after jobs 100, 200 and 300.
    if (progress && n % 100 == 0) progress(n, figures);
  }
  return figures;
}

}  // namespace machinetest
