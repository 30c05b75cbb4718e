// A simulated text-protocol controller on the master side of a pseudo-terminal: the driver opens
// the slave device as its serial port. It answers settings with ACK, moves and homing with NAK and
// after a set duration the final ACK, '@' commands at once even during a move, tracks the axis
// positions, can be told to misbehave, and logs every command and answer with its time. Its
// time is the line's clock (LineClock.h), which the program under test is to use as well: a
// delay of the device passes as the program sees it pass, and no time passes for the program
// while the device has not yet taken or answered what it was sent. A test may hold its input (the
// commands wait, unhandled, and the line's clock with them) and place its own lines before the
// answers to them: a late answer, a second one, one nobody asked for.
//
// Thread context: one serving thread of its own; every public call may come from any thread (the
// state is behind a mutex). waitFor blocks until its condition holds or the time-out runs out.
// The object owns the pseudo-terminal; destroying it ends the serving thread and closes both sides.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LineClock.h"

namespace peers {

struct SimLogEntry {
  enum class Kind { Command, Answer };
  Kind kind = Kind::Command;
  double ms = 0.0;     // since the simulator started
  char channel = 'N';  // 'N' normal, '@' priority
  std::string text;    // a command without its CR, or the bytes of an answer
};

// One misbehaviour, applied to the next `times` commands that begin with `command` (the empty
// command matches only the bare CR probe). Made by the functions below.
struct SimFault {
  enum class Kind {
    Silence,  // no answer at all
    Late,     // the answer after `delay`
    Held,     // the answer kept back until the test lets it go (releaseHeld)
    Wrong,    // `text` instead of the answer; a move does not start
    Split,    // the answer (or `text`, if given) in `pieces` parts, `delay` apart; with `hold`, the
              // first part at once and the others when the test lets them go (releaseHeld)
    Noise,    // `text` before the answer
    Error,    // "E<errorNumber>" BEL instead of the answer; a move does not start
    Motion,   // the command starts a motion of `delay` that moves no axis: NAK, then the final ACK
    Twice,    // the answer twice, in one piece
    // A stop ("@B", "@S") that meets a running move: `count` final answers follow the stop's
    // answer instead of the stop's own number (one after "@B", none after "@S").
    Finals,
    // A stop that meets a running move finds it at its end: the move's final answer comes first,
    // then the stop's answer and the stop's own final answers (`count`, by default as above).
    Cross,
  };
  Kind kind = Kind::Silence;
  std::string command;
  int times = 1;  // -1: every matching command
  std::chrono::milliseconds delay{0};
  std::string text;
  int errorNumber = 1;
  int pieces = 2;
  int count = -1;  // Finals, Cross: the number of final answers after the stop's; -1: the stop's own
  // Applies to a move's final answer instead of its first (Silence, Wrong and Error only).
  bool finalAnswer = false;
  bool hold = false;

  static SimFault silence(std::string command, int times = 1) {
    SimFault f = make(Kind::Silence, std::move(command));
    f.times = times;
    return f;
  }
  static SimFault late(std::string command, std::chrono::milliseconds delay) {
    SimFault f = make(Kind::Late, std::move(command));
    f.delay = delay;
    return f;
  }
  // The answer comes only when the test lets it go: after the program has given it up, say, so
  // that it is late however slowly the program's threads run.
  static SimFault held(std::string command) { return make(Kind::Held, std::move(command)); }
  static SimFault wrong(std::string command, std::string text) {
    SimFault f = make(Kind::Wrong, std::move(command));
    f.text = std::move(text);
    return f;
  }
  static SimFault split(std::string command, int pieces, std::chrono::milliseconds delay, std::string text = {}) {
    SimFault f = make(Kind::Split, std::move(command));
    f.pieces = pieces;
    f.delay = delay;
    f.text = std::move(text);
    return f;
  }
  static SimFault splitHeld(std::string command, int pieces) {
    SimFault f = split(std::move(command), pieces, std::chrono::milliseconds(0));
    f.hold = true;
    return f;
  }
  static SimFault noise(std::string command, std::string text) {
    SimFault f = make(Kind::Noise, std::move(command));
    f.text = std::move(text);
    return f;
  }
  static SimFault error(std::string command, int number) {
    SimFault f = make(Kind::Error, std::move(command));
    f.errorNumber = number;
    return f;
  }
  static SimFault twice(std::string command) { return make(Kind::Twice, std::move(command)); }
  static SimFault finals(std::string stop, int count) {
    SimFault f = make(Kind::Finals, std::move(stop));
    f.count = count;
    return f;
  }
  static SimFault cross(std::string stop, int count = -1) {
    SimFault f = make(Kind::Cross, std::move(stop));
    f.count = count;
    return f;
  }
  static SimFault motion(std::string command, std::chrono::milliseconds duration) {
    SimFault f = make(Kind::Motion, std::move(command));
    f.delay = duration;
    return f;
  }
  SimFault onFinalAnswer() const {
    SimFault f = *this;
    f.finalAnswer = true;
    return f;
  }

 private:
  static SimFault make(Kind kind, std::string command) {
    SimFault f;
    f.kind = kind;
    f.command = std::move(command);
    return f;
  }
};

class ZelkoSim {
 public:
  struct Options {
    std::string version = "Cobalt-Kyro V1.0";
    std::chrono::milliseconds moveDuration{5};
    // The program memory: how many recorded commands all seven slots hold together, and how long
    // erasing one slot or all of them takes.
    std::size_t programMemoryLines = 4096;
    std::chrono::milliseconds eraseDuration{20};
    std::chrono::milliseconds eraseAllDuration{40};
    // Called on the serving thread for every log entry (the stand-alone simulator prints them).
    std::function<void(const SimLogEntry&)> onLog{};
  };

  using Positions = std::array<int, 4>;  // x, y, z, u in steps

  // A move or homing run the controller started.
  struct Motion {
    std::string command;
    std::size_t received = 0;  // the index of its command in the log
    // The length of the log when it ended (its final answer, if any, comes after); 0 while it runs.
    std::size_t ended = 0;
    bool stopped = false;  // a stop ended it before its target
  };

  // One slot of the program memory: the header as received (its STX included), the pass count
  // and the recorded commands without their CR.
  struct StoredProgram {
    std::string header;
    int passes = 0;
    std::vector<std::string> lines;
    bool operator==(const StoredProgram&) const = default;
  };
  static constexpr int kProgramSlots = 7;

  ZelkoSim();
  explicit ZelkoSim(Options options);
  ~ZelkoSim();
  ZelkoSim(const ZelkoSim&) = delete;
  ZelkoSim& operator=(const ZelkoSim&) = delete;

  // The slave device the driver opens ("/dev/pts/N").
  const std::string& devicePath() const { return devicePath_; }
  // The line's clock, for the program under test; it must not outlive the device's use of it.
  LineClock& clock() { return clock_; }

  void addFault(SimFault fault);
  // Drops the faults not yet used.
  void clearFaults();
  void setMoveDuration(std::chrono::milliseconds duration);
  // How long the axes take to come to rest after "@B" (the ramp down): the stopped move's final
  // answer comes that much later. 0, the default, answers at once.
  void setStopDuration(std::chrono::milliseconds duration);
  // Program-store mode: moves are acknowledged with ACK alone and not executed.
  void setStoreMode(bool on);
  // A controller that does not record: it acknowledges the program-write command and the header,
  // then executes the job's commands as they come (moves start with NAK) and keeps nothing.
  void setNotRecording(bool on);
  void setInput(char input, bool set);
  // A probe switch on `input`: set while the z axis stands at `zSteps` or beyond (z counts
  // downwards, into the probe).
  void setProbe(char input, int zSteps);
  // How many recorded commands the program memory holds, and how long erasures take.
  void setProgramMemory(std::size_t lines, std::chrono::milliseconds erase, std::chrono::milliseconds eraseAll);
  // Slot 1-7 of the program memory; nullopt when it is empty.
  std::optional<StoredProgram> program(int slot) const;
  void storeProgram(int slot, StoredProgram program);
  // Runs the program in `slot` as the controller does when started at its panel: every stored
  // move and homing run, once per pass, each ending at once. False for an empty slot.
  bool runProgram(int slot);
  // A silent controller (its power lost, its cable cut without a hang-up) still takes commands
  // but writes nothing; what it would have answered meanwhile is lost.
  void setSilent(bool on);
  // Writes bytes to the line unasked.
  void sendRaw(const std::string& bytes);
  // Waits until the other side has read every byte written to the line; false when the time-out
  // ran out first.
  bool waitUntilRead(std::chrono::milliseconds timeout) const;
  // An answer on a channel never overtakes one still to come on that channel: a late answer holds
  // those after it, as a controller that answers in order does. Off by default.
  void setAnswersInOrder(bool on);
  // Writes the answers kept back by Held faults, in order; how many there were.
  int releaseHeld();
  // From now on every command received waits, unhandled and unlogged, until releaseInput; no time
  // passes on the line's clock while one waits (the controller has it in hand).
  void holdInput();
  // Handles the commands that waited, in order, and stops holding; how many there were.
  int releaseInput();
  // The commands that wait in the held input, in order.
  std::vector<std::string> heldInput() const;
  // Waits until `count` commands wait in the held input; false when the time-out ran out first.
  bool waitForHeldInput(std::size_t count, std::chrono::milliseconds timeout) const;
  // The running move ends now, as at the end of its time: the axes at its target, its final
  // answer written. False when no move runs.
  bool finishMove();
  // Closes the master side: the driver's port hangs up.
  void hangUp();

  std::vector<SimLogEntry> log() const;
  // The log from entry `from` on, and how long it is.
  std::vector<SimLogEntry> log(std::size_t from) const;
  std::size_t logSize() const;
  // The commands received, in order, without their CR (a command ended by ETX or STX keeps it).
  std::vector<std::string> commands() const;
  // Every byte received, in order.
  std::string receivedBytes() const;
  Positions positions() const;
  // The positions after each completed move or homing run.
  std::vector<Positions> positionHistory() const;
  bool moving() const;
  // The motions started, in order, from the `from`th on.
  std::vector<Motion> motions(std::size_t from = 0) const;
  std::size_t motionCount() const;
  // The positions after each completed move or homing run from the `from`th on, and how many
  // there are.
  std::vector<Positions> positionHistory(std::size_t from) const;
  std::size_t historySize() const;
  // Waits until nothing is under way: no answer scheduled or held back, no command in hand, and
  // every byte written read on the other side; false when the time-out ran out first.
  bool waitUntilQuiet(std::chrono::milliseconds timeout) const;
  // The state of the outputs A1-A8 (index 1-8) as the controller took them.
  std::array<bool, 9> outputs() const;

  // Waits until `condition` holds for the log; false when the time-out ran out first.
  bool waitFor(const std::function<bool(const std::vector<SimLogEntry>&)>& condition,
               std::chrono::milliseconds timeout) const;
  // Waits until the command has been received `count` times.
  bool waitForCommand(const std::string& command, std::chrono::milliseconds timeout, int count = 1) const;
  // Waits until these answer bytes have been written `count` times.
  bool waitForAnswer(const std::string& bytes, std::chrono::milliseconds timeout, int count = 1) const;

 private:
  // Microseconds on the line's clock.
  using Time = std::int64_t;
  struct Pending {
    Time at = 0;
    std::string bytes;
    char channel = 'N';
    bool moveEnd = false;  // completes the running move before writing `bytes`
  };
  struct Move {
    Positions from{};
    Positions to{};
    Time start = 0;
    Time end = 0;
  };

  void serve();
  void wake();
  // A command read from the line: held, or handled at once.
  void received(const std::string& command);
  void handleCommand(const std::string& command);
  void handleNormal(const std::string& command);
  void handlePriority(const std::string& command);
  // The program-memory commands and the recording of a job; false for any other command.
  bool handleProgramMemory(const std::string& command);
  std::size_t storedLines() const;
  void startMotion(const std::string& command, const Positions& target);
  // A stop met the running move: `stop` the command, `finals` its own number of final answers.
  void stopMotion(const std::string& stop, const std::string& stopAnswer, int finals);
  // Records the end of the running move.
  void motionEnded(bool stopped);
  // The running move has reached its target: its final answer `bytes` is written, and the normal
  // commands that waited for it are handled.
  void endMove(const std::string& bytes);
  // Writes an answer now or as the faults for `command` say; false when a fault refused the
  // command (an error or a wrong answer instead of `bytes`).
  bool answerTaken(const std::string& command, const std::string& bytes, char channel);
  // Writes an answer now or as the faults for `command` say.
  void answer(const std::string& command, const std::string& bytes, char channel);
  // Writes bytes now, or, with answers in order, behind those still to come on the channel.
  void sendInOrder(const std::string& bytes, char channel);
  // Runs the normal commands that waited for the move that has ended.
  void runQueued();
  void deliver(const std::string& bytes, char channel, const std::optional<SimFault>& fault);
  // The first fault for `command` of the given kind; without a kind, of any kind but Motion.
  std::optional<SimFault> takeFault(const std::string& command, bool finalAnswer,
                                    std::optional<SimFault::Kind> kind = std::nullopt);
  Time now();
  static Time later(Time from, std::chrono::milliseconds span);
  void schedule(Time at, std::string bytes, char channel, bool moveEnd = false);
  // Keeps the line's clock told of the next due output.
  void publishDue();
  // Something is under way: bytes unread on either side, or a command in hand.
  bool lineBusy() const;
  void writeNow(const std::string& bytes, char channel);
  void record(SimLogEntry::Kind kind, char channel, const std::string& text);
  void runDue();
  std::optional<Time> nextDue() const;

  Options options_;
  std::string devicePath_;
  LineClock clock_;
  int master_ = -1;
  // The descriptors as the line's clock reads them, without the lock.
  std::atomic<int> masterSeen_{-1};
  std::atomic<int> slaveSeen_{-1};
  std::atomic<bool> handling_{false};
  std::atomic<bool> inputWaiting_{false};
  std::atomic<Time> due_{LineClock::kNever};
  int slave_ = -1;  // kept open so that the line stays up while the driver reconnects
  int wakeFd_ = -1;
  Time started_ = 0;

  mutable std::mutex mutex_;
  mutable std::condition_variable logChanged_;
  std::vector<SimLogEntry> log_;
  std::vector<SimFault> faults_;
  std::vector<Pending> pending_;
  std::vector<Pending> held_;  // answers kept back by Held faults
  // Normal commands that came during a move, with the index of their entry in the log.
  std::vector<std::pair<std::string, std::size_t>> queued_;
  std::size_t commandEntry_ = 0;  // the log index of the command in hand
  bool holdingInput_ = false;
  std::vector<std::string> heldInput_;  // commands received while the input is held
  std::optional<Move> move_;
  Positions positions_{};
  std::vector<Positions> history_;
  std::array<bool, 128> inputs_{};
  struct Probe {
    char input = 0;
    int zSteps = 0;
  };
  std::optional<Probe> probe_;
  std::array<std::optional<StoredProgram>, kProgramSlots> programs_;
  // The slot a job is being written into (1-7), with the header still to come or received.
  struct Recording {
    int slot = 0;
    bool headerReceived = false;
    bool full = false;  // the memory ran full: the job is discarded at its ETX
    bool live = false;  // not recorded: the job's commands are executed
    StoredProgram program;
  };
  std::optional<Recording> recording_;
  std::string receivedBytes_;
  bool storeMode_ = false;
  bool inOrder_ = false;
  std::vector<Motion> motions_;
  std::array<bool, 9> outputs_{};
  std::chrono::milliseconds stopDuration_{0};
  bool notRecording_ = false;
  bool silent_ = false;
  bool hangUpRequested_ = false;
  bool hungUp_ = false;
  std::string received_;

  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace peers
