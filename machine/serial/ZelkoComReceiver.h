// The receiver thread of the serial protocol driver: it reads the port byte by byte, assembles
// the controller's answers on the normal and the '@' channel and hands each one to the thread
// that waits for it. Whose answer a line is, and which lines are dropped, the account
// (ZelkoLineAccount.h) decides; the receiver keeps the bytes, the waits and their bounds. It never
// waits for a taker, so no answer can stall the link.
//
// Thread context: the loop runs on its own thread from start() to stop(). The sender-side calls
// (beginCommand, the take calls, the release calls, disownFinal, boundFinalWait) come from the
// threads that send commands: one normal command at a time, '@' commands possibly from another
// thread while a motion waits for its final answer. beginCommand and the take calls block up to
// their time-out (a final answer's wait without limit until a stop bounds it) and return Closed
// once the link is closed or broken. Time-outs run on the driver's clock, which the waits look at
// every few milliseconds. All shared state is behind one mutex with one condition variable.
//
// A command begins only on a line at rest: every byte received has been handled and no answer is
// half in (a stop excepted, which goes at once); nothing is purged. A half answer that does not end
// within the command's send wait is dropped, and the command fails.
//
// Ownership: shared by the driver and every thread that waits on it, so that a waiter woken by
// stop() still finds it. The port is shared with the driver, which writes to it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ZelkoLineAccount.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/SerialPort.h"

namespace machine {

// Receiver states.
inline constexpr short kZelkoIdle = 10;           // between answers
inline constexpr short kZelkoFirstByte = 20;      // first byte of a normal answer
inline constexpr short kZelkoRest = 30;           // rest of a normal answer (or a motion's final answer)
inline constexpr short kZelkoPriorityFirst = 50;  // first byte of an '@' answer
inline constexpr short kZelkoPriorityRest = 60;   // rest of an '@' answer

// Longest answers kept, in bytes; further bytes are dropped until the answer's end byte.
inline constexpr std::size_t kZelkoNormalAnswerMax = 259;
inline constexpr std::size_t kZelkoPriorityAnswerMax = 31;

enum class ZelkoWait { Signalled, TimedOut, Closed };
// How beginCommand ended: the command may be written; a step query must go first; the channel did
// not come free in time; the link closed.
enum class ZelkoBegin { Begun, OutOfStep, TimedOut, Closed };

struct ZelkoTaken {
  ZelkoWait result = ZelkoWait::TimedOut;
  std::string answer;
  bool finalAnswer = false;  // the answer that ends a motion
  // A stop ended the motion: its answer ended the wait (the answer so far with "!"), or the
  // controller answered the stop and the final answer did not come within the stop's bound (given
  // up; the answer is empty).
  bool endedByStop = false;
  bool afterStop = false;  // timed out: a stop was sent and neither its answer nor the final answer came
};

class TzelkoCOM_thread {
 public:
  // `sendWait`: how long a command waits for its channel; also how long an '@' answer given up, or a
  // normal line that may or may not come, is remembered.
  TzelkoCOM_thread(std::shared_ptr<platform::SerialPort> port, platform::Clock& clock,
                   std::chrono::milliseconds sendWait);
  ~TzelkoCOM_thread();
  TzelkoCOM_thread(const TzelkoCOM_thread&) = delete;
  TzelkoCOM_thread& operator=(const TzelkoCOM_thread&) = delete;

  // Starts the loop; returns once it runs (both channels may then send).
  void start();
  // Ends the loop: every waiter woken with Closed, the read released; returns when the loop has
  // ended.
  void stop();

  void setSendWait(std::chrono::milliseconds sendWait) { sendWait_.store(sendWait); }

  // True once the line hung up; nothing can be sent any more.
  bool broken() const;
  // Marks the line as hung up and wakes every waiter.
  void markBroken();

  // Waits up to `timeout` until a command may go on its channel, then readies the channel for it:
  // a normal command waits for the exchange before it, for the final answer of a motion that is
  // still running (or, after a stop, until the stop's bound gives that answer up) and for the
  // lines still to come (ZelkoLineAccount.h); an '@' command waits for the '@' exchange before it
  // and for a normal command's answer, but not for a motion's final answer. Either waits for the
  // line to come to rest. When the time runs out, the lines still to come are forgotten, and the
  // command goes if only lines that may not come held it. OutOfStep: the '@' channel is out of
  // step, nothing is readied, and a step query (stepQuery) must go first. A series command's
  // answers are kept for the takers, in order, until a wait for one of them runs out or the next
  // normal command begins.
  ZelkoBegin beginCommand(const ZelkoCommandKind& command, std::chrono::milliseconds timeout);
  // The step query to send before an '@' command on an out-of-step channel; nullopt: none can be
  // told from the answers given up.
  std::optional<std::string> stepQuery() const;

  // Takes the answer to the command begun last on the channel, or the final answer of the motion
  // that a taken NAK started (nullopt: without limit, until a stop bounds it). A time-out gives
  // the answer up: it is dropped when it comes. A final answer that the stop's bound ran out on is
  // given up too; the take then ends with endedByStop when the controller answered the stop, and
  // TimedOut with afterStop when it did not.
  ZelkoTaken takeNormal(std::optional<std::chrono::milliseconds> timeout);
  ZelkoTaken takePriority(std::optional<std::chrono::milliseconds> timeout);
  // Gives the normal command's answer up without waiting for it.
  void releaseNormalSend();
  // The command begun last on the channel was not written: the channel is free at once.
  void releaseUnwritten(bool priority);
  // The NAK that started a motion was refused by its caller, who will not wait for the final
  // answer: it is dropped when it comes.
  void disownFinal();
  // A stop was sent: a motion's final answer is awaited for `bound` from now at the most.
  void boundFinalWait(std::chrono::milliseconds bound);
  // Waits up to `timeout` until no normal line is still to come that no command waits for.
  void awaitNormalLinesDone(std::chrono::milliseconds timeout);

 private:
  // Microseconds on the driver's clock.
  using TimePoint = std::int64_t;

  TimePoint after(std::chrono::milliseconds span) const;

  void Execute();
  // Reads what the port holds and handles it; false when the loop is to end.
  bool readAndHandle(std::deque<std::string>& trace);
  void handleByte(char c, std::unique_lock<std::mutex>& lock);
  void close(bool broken);
  // Nothing received is left unhandled: no byte waits in the port or in the loop's hand.
  bool caughtUp() const;
  // An answer is half in on the '@' channel, or on the normal one.
  bool priorityHalfIn() const;
  bool normalHalfIn() const;
  // The line is at rest for the command: caught up and no answer half in. A stop needs nothing.
  bool atRestFor(const ZelkoCommandKind& command) const;
  // A half answer that did not end in time is dropped.
  void dropHalfAnswers(const ZelkoCommandKind& command);
  // Dates what the account has newly given up, and lets it forget what is due.
  void keepAccountTime();
  // A motion's final answer that nobody waits for and that a stop did not bring within its bound
  // is given up.
  void giveUpStoppedFinal();
  // The account's dropped lines go to the trace.
  void traceDropped();
  // Waits until `ready` holds, the deadline passes or the link closes.
  template <typename Ready>
  ZelkoWait waitUntil(std::unique_lock<std::mutex>& lock, const std::optional<TimePoint>& deadline, Ready ready);

  std::shared_ptr<platform::SerialPort> port_;
  platform::Clock& clock_;
  std::thread thread_;
  std::atomic<std::chrono::milliseconds> sendWait_;
  std::atomic<bool> terminate_{false};
  platform::Event hEventThreadRun;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  // Answers in assembly.
  std::string normalAnswer_;
  std::string priorityAnswer_;
  short state_ = kZelkoIdle;
  short savedState_ = kZelkoIdle;
  // The loop holds bytes it has read and not yet handled (it lets the mutex go while it pauses).
  bool holding_ = false;
  ZelkoLineAccount account_;
  int normalTakers_ = 0;  // threads waiting in takeNormal
  std::optional<TimePoint> stopDeadline_;
  bool closed_ = false;
  bool broken_ = false;
  // Lines for the trace log, written outside the lock.
  std::deque<std::string> traceLines_;
};

}  // namespace machine
