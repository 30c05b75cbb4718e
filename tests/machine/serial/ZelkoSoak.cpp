// The soak's lines, the jobs drawn for them with their faults and stops, and the checks after each.
#include "ZelkoSoak.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "ZelkoSim.h"
#include "machine/CommandLayer.h"
#include "machine/ControllerBackends.h"
#include "machine/FailureCodes.h"
#include "machine/MachineParameters.h"
#include "machine/TraceLog.h"
#include "machine/serial/ZelkoCom.h"
#include "panel/CncMotion.h"
#include "panel/MainFormState.h"
#include "panel/MillingRun.h"
#include "panel/ObjectTypeTable.h"
#include "support/ManualClock.h"
#include "support/QueueDispatcher.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"

namespace machinetest {

namespace {

using namespace std::chrono_literals;
using peers::SimFault;

constexpr int kSoakPort = 31;
constexpr char kAck = 0x06;
constexpr char kBel = 0x07;
constexpr char kNak = 0x15;
// The driver's waits for answers: a setting's or a move's, and a position's.
constexpr int kAnswerMs = 64;
constexpr int kPositionMs = 40;
// A job that has not ended by then hangs.
constexpr auto kHangBound = 30s;
constexpr auto kQuietBound = 10s;

std::string num(int value) { return std::to_string(value); }

std::string text(const std::string& line) { return machine::Steuerzeichen_darstellen(line); }

// ---- What a job does

struct Op {
  enum class Kind { Move, Read, Setting, Output, Homing };
  Kind kind = Kind::Move;
  int dx = 0;
  int dy = 0;
  int speedIndex = 1;
  std::chrono::milliseconds duration{2};  // of a move
  char axis = 'x';
  int value = 0;
};

struct PlannedFault {
  SimFault fault;
  std::size_t atOp = 0;  // added before this op runs (0: before the job)
  std::string what;
  bool lostMove = false;  // a move's answers are lost
};

struct StopPlan {
  bool halt = true;  // "@B"; else the immediate stop "@S"
  // Sent during the op of this index, a long move, once the controller runs it; nullopt: after
  // `delay`, wherever the job stands.
  std::optional<std::size_t> duringOp;
  std::chrono::milliseconds delay{0};
  std::vector<SimFault> faults;  // on the stop: its final answers, its answer lost
  std::string what;
};

struct JobPlan {
  std::vector<Op> ops;
  std::vector<PlannedFault> faults;
  std::vector<std::string> strays;
  // An '@' line nobody asked for, `strayAfter` into the job: it may come as a command begins, or
  // while an '@' answer is awaited. The controller writes it whole, as it writes every line.
  std::optional<std::chrono::milliseconds> strayAfter;
  std::optional<StopPlan> stop;
  bool homeFirst = false;
  std::chrono::milliseconds moveDuration{2};
  std::chrono::milliseconds stopDuration{0};

  std::string describe() const {
    std::ostringstream out;
    out << "ops:";
    for (const Op& op : ops) {
      switch (op.kind) {
        case Op::Kind::Move:
          out << " move(" << op.dx << "," << op.dy << " " << op.duration.count() << "ms)";
          break;
        case Op::Kind::Read:
          out << " read(" << op.axis << ")";
          break;
        case Op::Kind::Setting:
          out << " setting(" << op.value << ")";
          break;
        case Op::Kind::Output:
          out << " output(" << op.value << ")";
          break;
        case Op::Kind::Homing:
          out << " homing";
          break;
      }
    }
    if (homeFirst) out << "; homing first";
    for (const auto& f : faults) out << "; fault before op " << f.atOp << ": " << f.what;
    for (const auto& s : strays) out << "; stray " << text(s);
    if (strayAfter) out << "; stray '@' line after " << strayAfter->count() << " ms";
    if (stop) out << "; stop: " << stop->what;
    return out.str();
  }
};

class Planner {
 public:
  Planner(std::uint64_t seed, std::chrono::milliseconds sendWait) : random_(seed), sendWait_(sendWait) {}

  JobPlan job() {
    JobPlan plan;
    plan.moveDuration = ms(1, 8);
    plan.stopDuration = chance(0.5) ? 0ms : ms(1, 20);
    plan.homeFirst = chance(0.15);
    const int ops = pick(2, 7);
    for (int i = 0; i < ops; ++i) plan.ops.push_back(op());
    if (chance(0.45)) plan.stop = stop(plan);
    const bool longMove = plan.stop && plan.stop->duringOp;
    // One fault at a time: the way out sends each output twice, which outlasts one fault (an
    // output refused, or the first output after an answer lost failing unsent), not any number.
    if (chance(0.7)) plan.faults.push_back(fault(plan, longMove));
    if (std::any_of(plan.faults.begin(), plan.faults.end(), [](const PlannedFault& f) { return f.lostMove; })) {
      // A move whose NAK is lost must not end within its answer's wait, or its final answer would
      // pass for that answer; and it must end within the send wait of the command after it.
      const auto duration = [&] { return ms(kAnswerMs + 10, kAnswerMs + static_cast<int>(sendWait_.count()) - 30); };
      plan.moveDuration = duration();
      for (Op& op : plan.ops)
        if (op.kind == Op::Kind::Move || op.kind == Op::Kind::Homing) op.duration = duration();
    }
    // The controller writes every line whole: no line nobody asked for comes in the middle of an
    // answer it writes in pieces.
    const bool split = std::any_of(plan.faults.begin(), plan.faults.end(),
                                   [](const PlannedFault& f) { return f.fault.kind == SimFault::Kind::Split; });
    if (!split && chance(0.3)) plan.strayAfter = ms(0, 60);
    if (chance(0.25)) {
      static const std::string kStrays[] = {std::string(1, kAck), std::string(1, kNak), std::string("@E1") + kBel,
                                            std::string("@Lz 7") + kAck};
      const int strays = pick(1, 2);
      for (int i = 0; i < strays; ++i) plan.strays.push_back(kStrays[pick(0, 3)]);
    }
    return plan;
  }

 private:
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::chrono::milliseconds ms(int low, int high) { return std::chrono::milliseconds(pick(low, high)); }

  Op op() {
    Op op;
    switch (pick(0, 9)) {
      case 0:
      case 1:
      case 2:
      case 3:
        op.kind = Op::Kind::Move;
        op.dx = pick(-300, 300);
        op.dy = pick(-300, 300);
        if (op.dx == 0 && op.dy == 0) op.dx = 1;
        op.speedIndex = pick(1, 2);
        op.duration = ms(1, 12);
        break;
      case 4:
      case 5:
        op.kind = Op::Kind::Read;
        op.axis = "xyz"[pick(0, 2)];
        break;
      case 6:
        op.kind = Op::Kind::Setting;
        op.value = pick(300, 500);
        break;
      case 7:
      case 8:
        op.kind = Op::Kind::Output;
        op.value = pick(0, 1);
        break;
      default:
        op.kind = Op::Kind::Homing;
        op.duration = ms(1, 12);
        break;
    }
    return op;
  }

  StopPlan stop(JobPlan& plan) {
    StopPlan stop;
    stop.halt = chance(0.6);
    const std::string command = stop.halt ? "@B" : "@S";
    std::vector<std::size_t> moves;
    for (std::size_t i = 0; i < plan.ops.size(); ++i)
      if (plan.ops[i].kind == Op::Kind::Move) moves.push_back(i);
    if (!moves.empty() && chance(0.7)) {
      // A long move, stopped while it runs.
      const std::size_t i = moves[static_cast<std::size_t>(pick(0, static_cast<int>(moves.size()) - 1))];
      plan.ops[i].duration = ms(100, 250);
      stop.duringOp = i;
      stop.what = command + " during op " + num(static_cast<int>(i));
    } else {
      stop.delay = ms(0, 60);
      stop.what = command + " after " + num(static_cast<int>(stop.delay.count())) + " ms";
    }
    // The stop's final answers: none, its own number, one more, or the move's own end first.
    int finals = stop.halt ? 1 : 0;
    switch (pick(0, 3)) {
      case 0:
        finals = 0;
        stop.faults.push_back(SimFault::finals(command, 0));
        stop.what += ", no final answer";
        break;
      case 1:
        if (!stop.halt) {
          finals = 1;
          stop.faults.push_back(SimFault::finals(command, 1));
          stop.what += ", a final answer";
        }
        break;
      case 2:
        stop.faults.push_back(SimFault::cross(command));
        finals = 1;  // the move's own
        stop.what += ", across the move's end";
        break;
      default:
        break;
    }
    // A stop whose answer is lost must be followed by a final answer: a motion that answers
    // neither its stop nor its end closes the link, and that is no fault of the line's to heal.
    if (finals > 0 && chance(0.2)) {
      stop.faults.push_back(SimFault::silence(command));
      stop.what += ", its answer lost";
    }
    return stop;
  }

  PlannedFault fault(const JobPlan& plan, bool longMove) {
    static const char* const kSettings[] = {"#S", "#E1", "#E2", "#R", "T", "#O"};
    static const char* const kOutputs[] = {"A1,", "A2,", "A3,"};
    static const char* const kQueries[] = {"@Lx", "@Ly", "@Lz", "@V"};
    const auto setting = [&] { return std::string(kSettings[pick(0, 5)]); };
    const auto normal = [&] { return chance(0.5) ? setting() : std::string(kOutputs[pick(0, 2)]); };
    const auto query = [&] { return std::string(kQueries[pick(0, 3)]); };
    // Late: after the command's wait, within the send wait of the one after it.
    const auto late = [&](int answerMs) {
      return ms(answerMs + 10, answerMs + static_cast<int>(sendWait_.count()) - 30);
    };
    PlannedFault planned;
    planned.atOp = static_cast<std::size_t>(pick(0, static_cast<int>(plan.ops.size())));
    std::string target;
    switch (pick(0, 11)) {
      case 0: {
        static const char* const kMotions[] = {"L", "$H"};
        target = chance(0.5) ? normal() : std::string(kMotions[pick(0, 1)]);
        const auto delay = late(kAnswerMs);
        planned.fault = SimFault::late(target, delay);
        planned.what = "late " + target + " " + num(static_cast<int>(delay.count())) + " ms";
        break;
      }
      case 1: {
        target = query();
        const auto delay = late(target == "@V" ? kAnswerMs : kPositionMs);
        planned.fault = SimFault::late(target, delay);
        planned.what = "late " + target + " " + num(static_cast<int>(delay.count())) + " ms";
        break;
      }
      case 2:
        // The answers of a long move are never lost: the next command could go while it runs.
        target = !longMove && chance(0.3) ? std::string("L") : normal();
        planned.fault = SimFault::silence(target);
        planned.what = "lost " + target;
        planned.lostMove = target == "L";
        break;
      case 3:
        target = query();
        planned.fault = SimFault::silence(target);
        planned.what = "lost " + target;
        break;
      case 4:
        target = chance(0.5) ? normal() : query();
        planned.fault = SimFault::twice(target);
        planned.what = "twice " + target;
        break;
      case 5: {
        // An error answer in pieces, in time or beyond it.
        target = setting();
        const int pieces = pick(2, 3);
        const bool beyond = chance(0.5);
        const auto step = beyond ? late(kAnswerMs) / (pieces - 1) : ms(1, (kAnswerMs - 20) / (pieces - 1));
        planned.fault = SimFault::split(target, pieces, step, std::string("E5") + kBel);
        planned.what = "split " + target + " " + num(pieces) + "x" + num(static_cast<int>(step.count())) + " ms";
        break;
      }
      case 6: {
        target = query();
        const int pieces = pick(2, 4);
        const int answerMs = target == "@V" ? kAnswerMs : kPositionMs;
        const bool beyond = chance(0.5);
        const auto step = beyond ? late(answerMs) / (pieces - 1) : ms(1, (answerMs - 15) / (pieces - 1));
        planned.fault = SimFault::split(target, pieces, step);
        planned.what = "split " + target + " " + num(pieces) + "x" + num(static_cast<int>(step.count())) + " ms";
        break;
      }
      case 7:
        target = normal();
        planned.fault = SimFault::wrong(target, std::string(1, kNak));
        planned.what = "NAK to " + target;
        break;
      case 8: {
        target = normal();
        const auto finalAfter = ms(5, static_cast<int>(sendWait_.count()) - 40);
        planned.fault = SimFault::motion(target, finalAfter);
        planned.what = "NAK to " + target + ", final answer after " + num(static_cast<int>(finalAfter.count())) + " ms";
        break;
      }
      case 9: {
        target = chance(0.5) ? "#" : "A";
        const int times = pick(2, 3);
        planned.fault = SimFault::silence(target, times);
        planned.what = "silence on " + target + " for " + num(times);
        break;
      }
      case 10: {
        const int times = pick(2, 3);
        planned.fault = SimFault::silence("@L", times);
        planned.what = "silence on @L for " + num(times);
        break;
      }
      default: {
        // Noise before an answer: bytes that are no answer of their own.
        target = normal();
        planned.fault = SimFault::noise(target, "\xAB");
        planned.what = "noise before " + target;
        break;
      }
    }
    return planned;
  }

  std::mt19937_64 random_;
  std::chrono::milliseconds sendWait_;
};

// ---- The driver as the command layer sees it, with what each move and read reported

struct MoveRecord {
  std::string command;
  std::size_t from = 0;  // the controller's log length when the call began, and when it ended
  std::size_t to = 0;
  std::optional<int> code;
  bool stopped = false;  // ended by a stop, or a stop request stood when it ended: not reported done
};

struct ReadRecord {
  char axis = 'x';
  int value = 0;
  std::size_t historyFrom = 0;  // the controller's position history when the read began, and ended
  std::size_t historyTo = 0;
};

std::string moveText(int mode, int speedIndex, int x, int y, int z) {
  const bool relative = mode != 0;
  std::string t = "L" + num(speedIndex);
  if (x == 0 && y == 0 && z == 0) return t + (relative ? ",x0,y0,z0" : ",X0,Y0,Z0");
  const int values[] = {x, y, z};
  const char* letters = relative ? "xyz" : "XYZ";
  for (int i = 0; i < 3; ++i)
    if (relative ? values[i] != 0 : values[i] != 99999) t += std::string(",") + letters[i] + num(values[i]);
  return t;
}

class SoakBackend final : public machine::ProtocolBackend {
 public:
  SoakBackend(std::unique_ptr<machine::TzelkoCOM> driver, peers::ZelkoSim& sim, std::atomic<bool>& request)
      : driver_(std::move(driver)), sim_(sim), request_(request) {}

  machine::TzelkoCOM& driver() { return *driver_; }

  std::vector<MoveRecord> takeMoves() {
    std::lock_guard lock(mutex_);
    return std::exchange(moves_, {});
  }
  std::vector<ReadRecord> takeReads() {
    std::lock_guard lock(mutex_);
    return std::exchange(reads_, {});
  }

  void Modell_setzen(int subtype) override { driver_->Modell_setzen(subtype); }
  void Init(int comPort, int baudrate) override { driver_->Init(comPort, baudrate); }
  void Connect() override { driver_->Connect(); }
  void UnInit() override { driver_->UnInit(); }
  void Reset() override { driver_->Reset(); }
  std::string Version_abfragen() override { return driver_->Version_abfragen(); }
  int Wert_lesen(char axis) override {
    ReadRecord read{axis, 0, sim_.historySize(), 0};
    read.value = driver_->Wert_lesen(axis);
    read.historyTo = sim_.historySize();
    std::lock_guard lock(mutex_);
    reads_.push_back(read);
    return read.value;
  }
  void Ansteuersignale_einstellen(int kind) override { driver_->Ansteuersignale_einstellen(kind); }
  void Halb_Vollschrittbetrieb_einstellen(int mode, int current) override {
    driver_->Halb_Vollschrittbetrieb_einstellen(mode, current);
  }
  void Startgeschwindigkeit_einstellen(int hz) override { driver_->Startgeschwindigkeit_einstellen(hz); }
  void Endgeschwindigkeit_einstellen(int index, int hz) override { driver_->Endgeschwindigkeit_einstellen(index, hz); }
  void Rampenlaenge_einstellen(int ms) override { driver_->Rampenlaenge_einstellen(ms); }
  void Referenzgeschwindigkeit_einstellen(int hz) override { driver_->Referenzgeschwindigkeit_einstellen(hz); }
  void Referenzoffset_einstellen(char axis, int steps) override { driver_->Referenzoffset_einstellen(axis, steps); }
  void Referenzfahrt_ausfuehren(const std::string& axes) override {
    motion("$H" + axes, [&] { driver_->Referenzfahrt_ausfuehren(axes); });
  }
  void Vektorfahrt_ausfuehren(int mode, int speedIndex, int x, int y, int z) override {
    motion(moveText(mode, speedIndex, x, y, z), [&] { driver_->Vektorfahrt_ausfuehren(mode, speedIndex, x, y, z); });
  }
  void Achsen_anhalten() override { driver_->Achsen_anhalten(); }
  void Achsen_sofort_stoppen() override { driver_->Achsen_sofort_stoppen(); }
  void bindStopRequest(std::atomic<bool>& bAbbruch) override { driver_->bindStopRequest(bAbbruch); }
  void Ausgangssignal_setzen(int number, int value) override { driver_->Ausgangssignal_setzen(number, value); }
  void Programmdurchlaeufe_hinterlegen(int count) override { driver_->Programmdurchlaeufe_hinterlegen(count); }
  char letzteAntwortBeginn() override { return driver_->letzteAntwortBeginn(); }
  void WaitResp(int timeoutMs) override {
    std::optional<MoveRecord> open;
    {
      std::lock_guard lock(mutex_);
      open.swap(open_);
    }
    try {
      driver_->WaitResp(timeoutMs);
    } catch (int code) {
      if (open) close(*open, code, false);
      throw;
    }
    // The command layer ends a move as stopped when the driver says so, or when a stop request
    // stands: it is set before a stop is sent, so one that stands now was sent before the final
    // answer was taken.
    if (open) close(*open, std::nullopt, driver_->lastMotionStopped() || request_.load());
  }
  bool lastMotionStopped() const override { return driver_->lastMotionStopped(); }
  std::string SendenUndWarten(const std::string& command, int answerMs) override {
    return driver_->SendenUndWarten(command, answerMs);
  }
  std::string letzteAntwort() const override { return driver_->letzteAntwort(); }
  bool linkOpen() const override { return driver_->linkOpen(); }

 private:
  template <typename Call>
  void motion(const std::string& command, Call call) {
    MoveRecord record{command, sim_.logSize(), 0, std::nullopt, false};
    try {
      call();
    } catch (int code) {
      close(record, code, false);
      throw;
    }
    if (driver_->letzteAntwortBeginn() != kNak) {
      close(record, std::nullopt, false);
      return;
    }
    std::lock_guard lock(mutex_);
    open_ = record;
  }

  void close(MoveRecord record, std::optional<int> code, bool stopped) {
    record.to = sim_.logSize();
    record.code = code;
    record.stopped = stopped;
    std::lock_guard lock(mutex_);
    moves_.push_back(std::move(record));
  }

  std::unique_ptr<machine::TzelkoCOM> driver_;
  peers::ZelkoSim& sim_;
  std::atomic<bool>& request_;
  std::mutex mutex_;
  std::optional<MoveRecord> open_;
  std::vector<MoveRecord> moves_;
  std::vector<ReadRecord> reads_;
};

class SoakFactory final : public machine::BackendFactory {
 public:
  SoakFactory(platform::UiServices& ui, peers::ZelkoSim& sim, std::atomic<bool>& request,
              const ZelkoSoakOptions& options)
      : ui_(ui), sim_(sim), request_(request), options_(options) {}

  std::unique_ptr<machine::ParallelPortBackend> createGarnet() override { return nullptr; }
  std::unique_ptr<machine::ParallelPortBackend> createTaktRicht() override { return nullptr; }
  std::unique_ptr<machine::SyncSerialBackend> createBeryl() override { return nullptr; }
  std::unique_ptr<machine::SyncSerialBackend> createKyro() override { return nullptr; }
  std::unique_ptr<machine::ProtocolBackend> createZelkoCOM() override {
    auto driver = std::make_unique<machine::TzelkoCOM>(ui_, sim_.clock());
    driver->setSendWait(options_.sendWait);
    driver->setStopAnswerLimit(options_.stopAnswerLimit);
    return std::make_unique<SoakBackend>(std::move(driver), sim_, request_);
  }

 private:
  platform::UiServices& ui_;
  peers::ZelkoSim& sim_;
  std::atomic<bool>& request_;
  const ZelkoSoakOptions& options_;
};

// ---- One line: the simulated controller, the connection and the job's world

class SoakLine {
 public:
  SoakLine(const ZelkoSoakOptions& options, ZelkoSoakFigures& figures)
      : options_(options), figures_(figures), factory_(ui_, sim_, bAbbruch_, options) {
    sim_.setAnswersInOrder(true);
    machine::Parameter_Vorbelegen(params_);
    params_.Modul = 5;
    params_.ComPort = kSoakPort;
    params_.Baudrate = 115200;
    params_.Rampenlaenge = 20;
    params_.xWerkstücknullpunkt = 0.0;
    params_.yWerkstücknullpunkt = 0.0;
    params_.zWerkstücknullpunkt = 0.0;
    params_.zWZLdelta = 0.0;
    form_.Dokumenttyp = panel::DocumentKind::CommandFile;
    form_.SpindelmotorCheckBox.Checked = true;
    form_.KuehlmittelpumpeCheckBox.Checked = true;
    form_.AbsaugungCheckBox.Checked = true;
  }

  ~SoakLine() {
    if (backends_.zelkoCOM) backends_.zelkoCOM->UnInit();
  }

  bool connect() {
    ::setenv(("VELTRIS_COM" + num(kSoakPort)).c_str(), sim_.devicePath().c_str(), 1);
    layer_.Steuerung_erzeugen(factory_);
    layer_.Schnittstelle_anzeigen();
    try {
      if (!layer_.Steuerung_verbinden(params_.Schnittstellentext)) return false;
      layer_.Version_abfragen();
    } catch (int) {
      return false;
    }
    return true;
  }

  // Runs one job and its checks; false when the soak cannot go on.
  bool run(const JobPlan& plan, int number) {
    job_ = number;
    plan_ = &plan;
    logFrom_ = sim_.logSize();
    motionsFrom_ = sim_.motionCount();
    backend().takeMoves();
    backend().takeReads();

    for (const std::string& stray : plan.strays) {
      // Lines nobody asked for while the line is idle: in before the job's first command.
      sim_.sendRaw(stray);
      ++figures_.strayLines;
    }
    if (!plan.strays.empty() && !sim_.waitUntilRead(kQuietBound)) fail("the stray lines were never read", true);
    figures_.faults += static_cast<int>(plan.faults.size());

    const auto outcome = bounded([&] { return job(plan); });
    if (!outcome) return false;
    if (*outcome != 0) ++figures_.jobsFailed;

    sim_.clearFaults();
    sim_.setStopDuration(0ms);
    const auto outputs = sim_.outputs();
    if (!backend().linkOpen()) {
      ++figures_.reconnections;
      fail("the link was closed", false);
      if (!connect()) return fail("the line cannot be connected again", true);
    } else if (outputs[1] || outputs[2] || outputs[3]) {
      ++figures_.outputsLeftOn;
      fail("an output was left on", false);
    }
    if (!inStep()) return false;
    checkMoves();
    checkReads();
    ++figures_.jobs;
    return true;
  }

 private:
  SoakBackend& backend() { return static_cast<SoakBackend&>(*backends_.zelkoCOM); }

  // Runs `call` on a thread of its own; nullopt when it hung (the soak cannot go on then).
  std::optional<int> bounded(const std::function<int()>& call) {
    std::packaged_task<int()> task(call);
    auto done = task.get_future();
    std::thread worker(std::move(task));
    if (done.wait_for(kHangBound) != std::future_status::ready) {
      ++figures_.hungCalls;
      fail("a call hung", false);
      // Closing the link ends every wait of the driver.
      backends_.zelkoCOM->UnInit();
      if (done.wait_for(kHangBound) != std::future_status::ready) {
        fail("a call hung past the closing of the link", true);
        std::abort();
      }
      worker.join();
      return std::nullopt;
    }
    worker.join();
    return done.get();
  }

  int job(const JobPlan& plan) {
    sim_.setMoveDuration(plan.moveDuration);
    sim_.setStopDuration(plan.stopDuration);
    form_.ReferenzfahrtCheckBox.Checked = plan.homeFirst;
    addFaults(plan, 0);
    std::atomic<bool> jobDone{false};
    std::atomic<std::size_t> opRunning{SIZE_MAX};
    std::thread stopper([&] { stopWhenPlanned(plan, jobDone, opRunning); });
    std::thread strayWriter([&] { writeStrayWhenPlanned(plan, jobDone); });

    panel::RunContext context{form_, types_, layer_, motion_};
    context.formatRun = [&](panel::DocumentKind, double, double) {
      for (std::size_t i = 0; i < plan.ops.size(); ++i) {
        addFaults(plan, i + 1);
        opRunning.store(i);
        runOp(plan.ops[i]);
        sim_.setMoveDuration(plan.moveDuration);
      }
      opRunning.store(SIZE_MAX);
    };
    // The run starts as the run worker's does: a stop request left over is not meant for it.
    bAbbruch_.store(false);
    const int code = panel::fraesenAusfuehren(context);
    jobDone.store(true);
    stopper.join();
    strayWriter.join();
    return code;
  }

  void writeStrayWhenPlanned(const JobPlan& plan, const std::atomic<bool>& jobDone) {
    if (!plan.strayAfter) return;
    if (!sleepUnlessDone(*plan.strayAfter, jobDone)) return;
    // Its head names no command, so that it can pass for no answer but a wrong one.
    sim_.sendRaw(std::string("@E1") + kBel);
    ++figures_.strayLines;
  }

  // Sleeps `span`; false when the job ended first.
  static bool sleepUnlessDone(std::chrono::milliseconds span, const std::atomic<bool>& jobDone) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
      if (jobDone.load()) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  void addFaults(const JobPlan& plan, std::size_t beforeOp) {
    for (const auto& f : plan.faults)
      if (f.atOp == beforeOp) sim_.addFault(f.fault);
  }

  void runOp(const Op& op) {
    switch (op.kind) {
      case Op::Kind::Move:
        sim_.setMoveDuration(op.duration);
        layer_.Vektorfahrt_ausfuehren(1, op.speedIndex, op.dx, op.dy, 0, 1);
        break;
      case Op::Kind::Read:
        ++figures_.reads;
        layer_.Position_abfragen(op.axis);
        break;
      case Op::Kind::Setting:
        layer_.Endgeschwindigkeit_einstellen(1, op.value);
        break;
      case Op::Kind::Output:
        layer_.Ausgangssignal_setzen(2, op.value);
        break;
      case Op::Kind::Homing:
        sim_.setMoveDuration(op.duration);
        layer_.Referenzfahrt_Reihenfolge(1, 1, 1, 0);
        break;
    }
  }

  void stopWhenPlanned(const JobPlan& plan, const std::atomic<bool>& jobDone,
                       const std::atomic<std::size_t>& opRunning) {
    if (!plan.stop) return;
    const StopPlan& stop = *plan.stop;
    if (stop.duringOp) {
      // Until the controller runs the long move, or the job has gone past it.
      for (;;) {
        if (jobDone.load()) return;
        const std::size_t op = opRunning.load();
        if (op != SIZE_MAX && op > *stop.duringOp) return;
        if (op == *stop.duringOp && sim_.moving()) break;
        std::this_thread::sleep_for(1ms);
      }
      ++figures_.stopsDuringMotion;
    } else if (!sleepUnlessDone(stop.delay, jobDone)) {
      return;
    }
    for (const auto& f : stop.faults) sim_.addFault(f);
    ++figures_.stops;
    try {
      if (stop.halt) {
        layer_.Achsen_anhalten();
      } else {
        layer_.Achsen_sofort_stoppen();
      }
    } catch (int) {
      // A stop whose answer was lost fails; the job sees the request all the same.
    }
  }

  // The next commands after the job, as the next job would send them: the third of them and all
  // after it must get their own answers.
  bool inStep() {
    if (!sim_.waitUntilQuiet(kQuietBound)) return fail("the controller did not come to rest", true);
    bAbbruch_.store(false);
    sim_.setMoveDuration(1ms);
    std::optional<int> codes[3];
    const auto check = [&]() -> int {
      codes[0] = code([&] { layer_.Startgeschwindigkeit_einstellen(params_.Startfreq); });
      codes[1] = code([&] { layer_.Position_abfragen('x'); });
      codes[2] = code([&] { layer_.Endgeschwindigkeit_einstellen(1, params_.Arbeitsfreq); });
      if (codes[2]) return 1;
      const auto before = sim_.positions();
      if (code([&] { layer_.Vektorfahrt_ausfuehren(1, 1, 1, 0, 0, 1); })) return 2;
      if (sim_.positions()[0] != before[0] + 1) return 3;
      int x = 0;
      if (code([&] { x = layer_.Position_abfragen('x'); }) || x != before[0] + 1) return 4;
      if (code([&] { layer_.Startgeschwindigkeit_einstellen(params_.Startfreq); })) return 5;
      return 0;
    };
    const auto result = bounded(check);
    if (!result) return false;
    if (*result != 0) {
      ++figures_.notInStep;
      std::ostringstream what;
      what << "the line was not back in step (" << *result << "; the first three commands:";
      for (const auto& c : codes) what << " " << c.value_or(0);
      what << ")";
      fail(what.str(), false);
    }
    if (!backend().linkOpen()) {
      ++figures_.reconnections;
      fail("the link was closed after the job", false);
      if (!connect()) return fail("the line cannot be connected again", true);
    }
    return true;
  }

  static std::optional<int> code(const std::function<void()>& call) {
    try {
      call();
    } catch (int c) {
      return c;
    }
    return std::nullopt;
  }

  void checkMoves() {
    const auto log = sim_.log(logFrom_);
    const auto motions = sim_.motions(motionsFrom_);
    const auto at = [&](std::size_t index) -> const peers::SimLogEntry& { return log[index - logFrom_]; };
    const std::size_t logEnd = logFrom_ + log.size();
    // No normal command goes onto the line while a motion runs.
    for (const auto& m : motions) {
      const std::size_t end = m.ended == 0 ? logEnd : m.ended;
      for (std::size_t i = m.received + 1; i < end && i < logEnd; ++i) {
        if (at(i).kind == peers::SimLogEntry::Kind::Command && at(i).channel == 'N') {
          ++figures_.commandsDuringMotion;
          fail("\"" + text(at(i).text) + "\" was written while \"" + m.command + "\" ran", false);
          break;
        }
      }
    }
    for (const MoveRecord& move : backend().takeMoves()) {
      const auto ran = std::find_if(motions.begin(), motions.end(), [&](const peers::ZelkoSim::Motion& m) {
        return m.command == move.command && m.received >= move.from && m.received < move.to;
      });
      const bool done = !move.code && !move.stopped;
      if (done) {
        ++figures_.movesDone;
      } else if (move.stopped || move.code == machine::USER_ABORT) {
        ++figures_.movesStopped;
      } else {
        ++figures_.movesFailed;
      }
      if (ran != motions.end() && move.code == machine::NAK_ERROR) {
        ++figures_.runningMovesRefused;
        fail("\"" + move.command + "\" ran and was reported refused", false);
      }
      if (done && (ran == motions.end() || ran->ended == 0 || ran->ended > move.to || ran->stopped)) {
        ++figures_.movesDoneNotRun;
        fail("\"" + move.command + "\" was reported done and did not run to its end", false);
      }
    }
  }

  void checkReads() {
    const auto reads = backend().takeReads();
    if (reads.empty()) return;
    const std::size_t from = std::min_element(reads.begin(), reads.end(), [](const auto& a, const auto& b) {
                               return a.historyFrom < b.historyFrom;
                             })->historyFrom;
    const std::size_t start = from == 0 ? 0 : from - 1;
    const auto history = sim_.positionHistory(start);
    for (const ReadRecord& read : reads) {
      const std::size_t axis = read.axis == 'x' ? 0 : read.axis == 'y' ? 1 : 2;
      // The controller answered with where the axis stood at some moment of the read.
      std::vector<int> possible;
      possible.push_back(read.historyFrom == 0 ? 0 : history[read.historyFrom - 1 - start][axis]);
      for (std::size_t i = read.historyFrom; i < read.historyTo; ++i) possible.push_back(history[i - start][axis]);
      if (std::find(possible.begin(), possible.end(), read.value) == possible.end()) {
        ++figures_.wrongPositions;
        fail(std::string("a read of ") + read.axis + " gave " + num(read.value) + ", which the axis never was then",
             false);
      }
    }
  }

  // Reports a failed check with the job and what the controller saw; gives !fatal.
  bool fail(const std::string& what, bool fatal) {
    if (options_.report) {
      std::ostringstream out;
      out << "job " << job_ << ": " << what << "\n  " << (plan_ ? plan_->describe() : "") << "\n";
      for (const auto& e : sim_.log(logFrom_))
        out << "  " << e.ms << " ms " << (e.kind == peers::SimLogEntry::Kind::Command ? "<- " : "-> ") << e.channel
            << " " << text(e.text) << "\n";
      options_.report(out.str());
    }
    return !fatal;
  }

  const ZelkoSoakOptions& options_;
  ZelkoSoakFigures& figures_;
  peers::ZelkoSim sim_;
  testsupport::ScriptedUi ui_;
  testsupport::ManualClock clock_;
  testsupport::RecordingCanvas canvas_;
  std::atomic<bool> bAbbruch_{false};
  std::atomic<int> pause_{0};
  std::atomic<bool> recording_{false};
  SoakFactory factory_;
  machine::Maschinenparameter params_;
  machine::ControllerBackends backends_;
  machine::CommandLayer layer_{params_, backends_, bAbbruch_};
  panel::TMainFormState form_;
  panel::ObjectTypeTable types_;
  panel::CncMotion motion_{form_, panel::MotionEnvironment{layer_, bAbbruch_, pause_, recording_, canvas_, clock_}};
  int job_ = 0;
  const JobPlan* plan_ = nullptr;
  std::size_t logFrom_ = 0;
  std::size_t motionsFrom_ = 0;
};

}  // namespace

ZelkoSoakFigures runZelkoSoak(const ZelkoSoakOptions& options) {
  ZelkoSoakFigures figures;
  testsupport::ProgramFolder folder("veltris-soak");
  // The trace log would only grow: nobody reads it here.
  machine::endTraceLog();
  Planner planner(options.seed, options.sendWait);
  for (int done = 0; done < options.jobs;) {
    SoakLine line(options, figures);
    if (!line.connect()) {
      if (options.report) options.report("the line cannot be connected");
      break;
    }
    bool goOn = true;
    for (int n = 0; n < options.jobsPerLine && done < options.jobs && goOn; ++n, ++done) {
      const JobPlan plan = planner.job();
      goOn = line.run(plan, done);
      if (options.progress) options.progress(done + 1);
    }
    if (!goOn) break;
  }
  machine::Protokoll_loeschen();
  return figures;
}

std::string describe(const ZelkoSoakFigures& f) {
  std::ostringstream out;
  out << f.jobs << " jobs: " << f.faults << " faults, " << f.strayLines << " stray lines, " << f.stops << " stops ("
      << f.stopsDuringMotion << " during a long move); moves " << f.movesDone << " done, " << f.movesStopped
      << " stopped, " << f.movesFailed << " failed; " << f.reads << " reads; " << f.jobsFailed << " jobs failed\n";
  out << "wrong positions " << f.wrongPositions << ", running moves reported refused " << f.runningMovesRefused
      << ", commands written during a motion " << f.commandsDuringMotion << ", moves reported done that did not run "
      << f.movesDoneNotRun << ", outputs left on " << f.outputsLeftOn << ", calls hung " << f.hungCalls
      << ", not in step within three commands " << f.notInStep << ", reconnections " << f.reconnections << "\n";
  return out.str();
}

}  // namespace machinetest
