// A simulated synchronous serial interface module (Beryl or Kyro) on the master side of a
// pseudo-terminal: commands end at CR (settings, stored moves) or 0x01 (execute); every answer
// ends with CR and carries STX when the unit is idle, ETX when it is busy. An executed move or
// homing run answers ETX at once and, when it has run its set duration, sends STX CR unasked; a
// motion that is due is settled before the next command is handled. While a motion runs the unit
// answers "@V" and "@L<axis>" and drops everything else but a stop (answered ETX, counted as
// dropped). "@S" and "@R" stop at once; "@B" too, unless the unit is told to run down: then it
// runs down over the ramp last set with "#R", answers the stop busy or idle, and at the ramp's end
// stands half way to its target and sends STX CR. Outputs ("A1"/"A0"; Kyro's "A<n>,<0|1>") are
// kept. Every byte received is recorded. Its time is the line's clock (LineClock.h), which a
// program under test may use as well, so that a move's duration and a ramp pass as the program
// sees time pass.
//
// Thread context: one serving thread of its own; every public call may come from any thread (the
// state is behind a mutex). waitFor blocks until its condition holds or the time-out runs out.
// The object owns the pseudo-terminal; destroying it ends the serving thread and closes it.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LineClock.h"

namespace peers {

struct SyncCommand {
  std::string text;  // without its terminator
  char terminator = 0x0D;
};

class SyncSim {
 public:
  using Positions = std::array<int, 4>;  // x, y, z, u in steps
  using Outputs = std::array<bool, 9>;   // output 1-8 (index 0 unused)

  // `identification` follows "@V " in the answer to "@V" ("Korund-Beryl V2.4").
  explicit SyncSim(std::string identification, std::chrono::milliseconds moveDuration = std::chrono::milliseconds(20));
  ~SyncSim();
  SyncSim(const SyncSim&) = delete;
  SyncSim& operator=(const SyncSim&) = delete;

  // The slave device the driver opens ("/dev/pts/N").
  const std::string& devicePath() const { return devicePath_; }
  // The line's clock, for the program under test; it must not outlive the unit's use of it.
  LineClock& clock() { return clock_; }

  void setMoveDuration(std::chrono::milliseconds duration);
  // With `on`, "@B" during a motion runs down over the ramp last set with "#R" and is answered busy
  // (`answerBusy`) or idle; the stop's answer comes `answerDelay` after it (the motion's own idle
  // line at the ramp's end comes whenever that is).
  void setRunDown(bool on, bool answerBusy = false,
                  std::chrono::milliseconds answerDelay = std::chrono::milliseconds(0));
  // A silent unit takes commands but answers nothing.
  void setSilent(bool on);
  // While held, the unit reads nothing: what is written stays in the line, as with a unit that is
  // slow to take its bytes.
  void holdInput(bool on);
  // From the next command with this text on, the unit takes and records what comes but neither
  // answers nor runs anything, until the test lets the held commands go: one at a time with
  // `release`, or all of them (and the hold ends) with `letGo`.
  void holdFrom(const std::string& text);
  void release(int count = 1);
  void letGo();
  // The unit answers `command` with `bytes` instead of its own answer (empty: answers nothing); it
  // does what the command says all the same (a stop stops, a move runs). With `times`, only the
  // next so many times.
  void answerWith(const std::string& command, const std::string& bytes, int times = -1);
  // The unit answers `command` with its own answer again.
  void answerNormally(const std::string& command);
  // While held, what the unit says (answers, the idle line at a motion's end, raw bytes) waits in
  // the unit, in order, until the hold ends.
  void holdOutput(bool on);
  // Ends the motion under way now, where it is bound (its target, or where it runs down to), with
  // its idle line.
  void finishMotion();
  void setPositions(const Positions& p);
  // A noisy line: while on, the unit keeps the line full of `bytes` again and again: by default
  // bytes that never end an answer, or lines that never stop coming.
  void setNoise(bool on, const std::string& bytes = std::string(64, 'x'));
  // Writes bytes to the line unasked.
  void sendRaw(const std::string& bytes);
  // The unit vanishes: the line hangs up for good. Returns once it has.
  void hangUp();
  // Called on the serving thread with every command as it comes, and with the unit's position
  // after each motion has ended (`text` empty); for the stand-alone program's log.
  void onEvent(std::function<void(const SyncCommand&, const Positions&)> log);
  // Waits until the program has read everything the unit sent; false when the time-out ran out.
  bool waitUntilTaken(std::chrono::milliseconds timeout) const;

  // Every byte received, in order.
  std::string received() const;
  std::vector<SyncCommand> commands() const;
  // Only the texts of the commands.
  std::vector<std::string> texts() const;
  Positions positions() const;
  Outputs outputs() const;
  bool moving() const;
  // Commands the unit dropped because it was moving or running down, and position answers it gave
  // meanwhile (the start position, not where it comes to stand).
  std::vector<std::string> dropped() const;
  int positionsAnsweredMoving() const;
  // Forgets what was received, dropped and answered so far.
  void clearLog();

  bool waitFor(const std::function<bool(const std::vector<SyncCommand>&)>& condition,
               std::chrono::milliseconds timeout) const;
  // Waits until the unit is (or is no longer) moving.
  bool waitForMotion(bool moving, std::chrono::milliseconds timeout) const;
  // Waits until the unit has received `count` bytes in all since the log was last cleared.
  bool waitForBytes(std::size_t count, std::chrono::milliseconds timeout) const;
  // Waits until a command with this text has been received `count` times.
  bool waitForCommand(const std::string& text, std::chrono::milliseconds timeout, int count = 1) const;

 private:
  using Time = std::int64_t;  // microseconds on the line's clock

  Time now();
  void serve();
  void handle(const SyncCommand& command);
  void startMotion(const Positions& target, const std::optional<std::string>& own);
  void stopMotion(const std::string& text, const std::optional<std::string>& own);
  void write(const std::string& bytes);
  // The answer to the command in hand: the test's own bytes where it gave some.
  void reply(const std::optional<std::string>& own, const std::string& bytes);
  // Ends a motion and writes the answers that are due, in the order they fall due.
  void settleDue();
  std::optional<Time> nextDue() const;
  // Keeps the line's clock told of the next due output.
  void publishDue();
  bool lineBusy() const;

  std::string identification_;
  std::string devicePath_;
  int master_ = -1;
  int slave_ = -1;
  int wakeFd_ = -1;
  LineClock clock_;
  // What the line's clock reads without the lock.
  std::atomic<int> masterSeen_{-1};
  std::atomic<int> slaveSeen_{-1};
  std::atomic<bool> handling_{false};
  std::atomic<Time> due_{LineClock::kNever};

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::string received_;
  std::string partial_;
  std::vector<SyncCommand> commands_;
  std::vector<std::string> stored_;  // moves ended by CR, run by the next execute
  Positions positions_{};
  Outputs outputs_{};
  std::optional<Positions> target_;
  Time moveEnd_ = 0;
  bool runningDown_ = false;
  std::chrono::milliseconds moveDuration_;
  int rampMs_ = 0;
  bool runDown_ = false;
  bool stopAnswerBusy_ = false;
  std::chrono::milliseconds stopAnswerDelay_{0};
  std::deque<std::pair<Time, std::string>> scheduled_;  // answers due later, in order
  std::vector<std::string> dropped_;
  int positionsAnsweredMoving_ = 0;
  bool silent_ = false;
  bool inputHeld_ = false;
  bool outputHeld_ = false;
  std::string heldOutput_;
  bool noise_ = false;
  std::string noiseBytes_;
  std::optional<std::string> holdFrom_;
  bool holding_ = false;
  std::vector<SyncCommand> held_;
  std::map<std::string, std::pair<std::string, int>> answers_;  // bytes, times left (-1: always)
  std::function<void(const SyncCommand&, const Positions&)> log_;
  bool hangUpRequested_ = false;
  bool hungUp_ = false;

  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace peers
