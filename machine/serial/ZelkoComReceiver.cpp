// The receiver loop with its answer states and both sides of the answer hand-over; the account of
// the lines owed is ZelkoLineAccount's.
#include "ZelkoComReceiver.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>

#include "machine/TraceLog.h"

namespace machine {

namespace {

constexpr char kAt = '@';
constexpr std::int64_t kStopAnswerPauseMs = 10;
// How long a wait that has run out lets the receiver handle the bytes already received, and how
// often it looks.
constexpr std::chrono::milliseconds kCatchUpGrace{1000};
constexpr std::chrono::milliseconds kCatchUpPoll{1};
// The longest a wait sleeps before it looks at the clock again.
constexpr std::chrono::milliseconds kClockLook{20};
// How long the loop waits for input before it looks whether it is to end, and how much it takes at
// once.
constexpr std::chrono::milliseconds kReadLook{1000};
constexpr std::size_t kReadChunk = 256;

bool endsNormalAnswer(char c) {
  return c == kZelkoStx || c == kZelkoEtx || c == kZelkoAck || c == kZelkoBel || c == kZelkoCr || c == kZelkoNak;
}

void store(std::string& answer, char c, std::size_t limit) {
  if (answer.size() < limit) answer.push_back(c);
}

bool isStopAnswer(const std::string& answer) { return answer.compare(0, 4, std::string("@RS") + kZelkoAck) == 0; }

// Writes the lines gathered under the lock, outside it.
void writeTrace(std::deque<std::string>& lines) {
  for (const auto& line : lines) Protokoll_schreiben(line);
  lines.clear();
}

}  // namespace

TzelkoCOM_thread::TzelkoCOM_thread(std::shared_ptr<platform::SerialPort> port, platform::Clock& clock,
                                   std::chrono::milliseconds sendWait)
    : port_(std::move(port)), clock_(clock), sendWait_(sendWait) {
  assert(port_ != nullptr);
}

TzelkoCOM_thread::~TzelkoCOM_thread() {
  if (thread_.joinable()) stop();
}

void TzelkoCOM_thread::start() {
  thread_ = std::thread([this] { Execute(); });
  hEventThreadRun.wait();
}

void TzelkoCOM_thread::stop() {
  terminate_.store(true);
  close(false);
  // The wake descriptor ends a pending read; from then on every read is woken.
  port_->wakeReader();
  if (thread_.joinable()) thread_.join();
}

bool TzelkoCOM_thread::broken() const {
  std::lock_guard lock(mutex_);
  return broken_;
}

void TzelkoCOM_thread::markBroken() { close(true); }

void TzelkoCOM_thread::close(bool broken) {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    if (broken) broken_ = true;
    state_ = kZelkoIdle;
  }
  changed_.notify_all();
}

void TzelkoCOM_thread::Execute() {
  hEventThreadRun.set();
  std::deque<std::string> trace;
  while (!terminate_.load()) {
    // The loop waits for input without taking it: bytes leave the port only under the mutex, so
    // that a command that looks there sees every byte the line has brought.
    std::string none;
    const platform::SerialWait waited = port_->readAvailable(none, 0, kReadLook);
    if (waited == platform::SerialWait::Woken) break;
    if (waited == platform::SerialWait::HangUp) {
      // A vanished adapter or a closed line keeps reporting end of file; waiting on it would
      // spin, so the link is marked broken and every waiter fails.
      Protokoll_schreiben("TzelkoCOM_thread :: Verbindung unterbrochen");
      close(true);
      break;
    }
    if (waited == platform::SerialWait::TimedOut) continue;
    if (!readAndHandle(trace)) break;
    changed_.notify_all();
    writeTrace(trace);
  }
}

bool TzelkoCOM_thread::readAndHandle(std::deque<std::string>& trace) {
  std::unique_lock lock(mutex_);
  std::string bytes;
  // Nothing waits for a read that finds nothing (the input was purged meanwhile).
  const platform::SerialWait read = port_->readAvailable(bytes, kReadChunk, std::chrono::milliseconds(0));
  if (read == platform::SerialWait::Woken) return false;
  if (read == platform::SerialWait::HangUp) {
    lock.unlock();
    Protokoll_schreiben("TzelkoCOM_thread :: Verbindung unterbrochen");
    close(true);
    return false;
  }
  holding_ = true;
  for (const char c : bytes) handleByte(c, lock);
  holding_ = false;
  keepAccountTime();
  trace.swap(traceLines_);
  return true;
}

void TzelkoCOM_thread::handleByte(char c, std::unique_lock<std::mutex>& lock) {
  if (closed_) return;
  if (c == kAt) {
    // An '@' inside an '@' answer restarts that answer; the state to return to stays the one of
    // the normal channel.
    if (state_ != kZelkoPriorityFirst && state_ != kZelkoPriorityRest) savedState_ = state_;
    state_ = kZelkoPriorityFirst;
  } else if (state_ == kZelkoIdle) {
    state_ = kZelkoFirstByte;
  }

  switch (state_) {
    case kZelkoFirstByte:
      normalAnswer_.clear();
      store(normalAnswer_, c, kZelkoNormalAnswerMax);
      if (c == kZelkoAck) {
        state_ = kZelkoIdle;
        account_.normalLine(normalAnswer_);
      } else if (c == kZelkoNak) {
        // The motion has started; the bytes that follow are its final answer.
        state_ = kZelkoRest;
        savedState_ = kZelkoRest;
        account_.normalLine(normalAnswer_);
        normalAnswer_.clear();
      } else {
        state_ = kZelkoRest;
      }
      break;
    case kZelkoRest:
      store(normalAnswer_, c, kZelkoNormalAnswerMax);
      if (endsNormalAnswer(c)) {
        state_ = kZelkoIdle;
        account_.normalLine(normalAnswer_);
      }
      break;
    case kZelkoPriorityFirst:
      priorityAnswer_.clear();
      store(priorityAnswer_, c, kZelkoPriorityAnswerMax);
      state_ = kZelkoPriorityRest;
      break;
    case kZelkoPriorityRest: {
      store(priorityAnswer_, c, kZelkoPriorityAnswerMax);
      if (c != kZelkoAck && c != kZelkoBel) break;
      // The answer is judged on this copy: once handed over, a new '@' command may clear the
      // buffer before the stop test below could read it.
      const std::string answer = priorityAnswer_;
      account_.priorityLine(answer);
      if (isStopAnswer(answer) && account_.finalOwed()) {
        // A reset or stop ends a running motion without its final answer; the motion's waiter
        // gets the answer so far with "!" instead.
        lock.unlock();
        changed_.notify_all();
        clock_.sleepMillis(kStopAnswerPauseMs);
        lock.lock();
        state_ = kZelkoIdle;
        if (account_.finalOwed()) {
          store(normalAnswer_, '!', kZelkoNormalAnswerMax);
          account_.normalLine(normalAnswer_, true);
        }
      } else {
        state_ = savedState_;
      }
      break;
    }
    default:
      break;
  }
  traceDropped();
}

void TzelkoCOM_thread::traceDropped() {
  for (const auto& line : account_.takeDropped())
    traceLines_.push_back("TzelkoCOM_thread :: Antwort verworfen: " + line);
}

void TzelkoCOM_thread::awaitNormalLinesDone(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  waitUntil(lock, after(timeout), [&] { return account_.normalLinesDone(); });
}

void TzelkoCOM_thread::keepAccountTime() {
  account_.date(after(sendWait_.load()));
  account_.forgetDue(clock_.nowMicros());
}

TzelkoCOM_thread::TimePoint TzelkoCOM_thread::after(std::chrono::milliseconds span) const {
  return clock_.nowMicros() + std::chrono::duration_cast<std::chrono::microseconds>(span).count();
}

void TzelkoCOM_thread::giveUpStoppedFinal() {
  if (!account_.unclaimedFinalOwed() || !stopDeadline_ || clock_.nowMicros() < *stopDeadline_) return;
  account_.giveUpFinal();
  keepAccountTime();
  stopDeadline_.reset();
  traceLines_.push_back("TzelkoCOM_thread :: Endantwort nicht erhalten");
}

bool TzelkoCOM_thread::caughtUp() const { return !holding_ && port_->pendingInput() == 0; }

bool TzelkoCOM_thread::priorityHalfIn() const { return state_ == kZelkoPriorityFirst || state_ == kZelkoPriorityRest; }

bool TzelkoCOM_thread::normalHalfIn() const {
  // After a NAK the receiver stands in the rest state with nothing assembled: between lines.
  return (state_ == kZelkoFirstByte || state_ == kZelkoRest) && !normalAnswer_.empty();
}

bool TzelkoCOM_thread::atRestFor(const ZelkoCommandKind& command) const {
  // A stop goes at once: its answer begins with '@', which starts a new '@' answer whatever the
  // receiver holds.
  if (command.stop) return true;
  if (!caughtUp() || priorityHalfIn()) return false;
  // An '@' answer is told apart by its '@' also in the middle of a normal one.
  return command.priority || !normalHalfIn();
}

void TzelkoCOM_thread::dropHalfAnswers(const ZelkoCommandKind& command) {
  if (command.stop) return;
  if (priorityHalfIn()) {
    traceLines_.push_back("TzelkoCOM_thread :: Antwort verworfen: " + priorityAnswer_);
    priorityAnswer_.clear();
    state_ = savedState_;
  }
  if (!command.priority && normalHalfIn()) {
    traceLines_.push_back("TzelkoCOM_thread :: Antwort verworfen: " + normalAnswer_);
    normalAnswer_.clear();
    state_ = kZelkoIdle;
  }
}

template <typename Ready>
ZelkoWait TzelkoCOM_thread::waitUntil(std::unique_lock<std::mutex>& lock, const std::optional<TimePoint>& deadline,
                                      Ready ready) {
  for (;;) {
    if (closed_) return ZelkoWait::Closed;
    if (ready()) return ZelkoWait::Signalled;
    if (!deadline) {
      changed_.wait(lock);
      continue;
    }
    // The clock is looked at now and then while the wait sleeps: the time it measures need not
    // pass as the sleep does.
    const TimePoint now = clock_.nowMicros();
    if (now < *deadline) {
      changed_.wait_for(lock,
                        std::min<std::chrono::microseconds>(std::chrono::microseconds(*deadline - now), kClockLook));
      continue;
    }
    // The time is up. An answer that came in time may still wait in the port, unread because
    // this program was slow to run: it is handled before the wait is given up.
    const TimePoint graceEnd = after(kCatchUpGrace);
    for (;;) {
      if (closed_) return ZelkoWait::Closed;
      if (ready()) return ZelkoWait::Signalled;
      if (caughtUp() || clock_.nowMicros() >= graceEnd) return ZelkoWait::TimedOut;
      changed_.wait_for(lock, kCatchUpPoll);
    }
  }
}

ZelkoBegin TzelkoCOM_thread::beginCommand(const ZelkoCommandKind& command, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  const auto free = [&] {
    keepAccountTime();
    if (!command.priority) {
      // A normal command shows that its thread will not take what is left of the exchange before
      // it; an '@' command (a stop from the GUI thread) shows nothing of the kind.
      if (normalTakers_ == 0) account_.settle();
      // A motion's final answer held the channel; after a stop it does so only within the stop's
      // bound.
      giveUpStoppedFinal();
    }
    traceDropped();
    return account_.mayBegin(command) && atRestFor(command);
  };
  // After a stop, a normal command waits for the stopped motion's final answer as long as the
  // stop's bound, until it is given up: what a job sends on its way out (the outputs off) then goes.
  const TimePoint sendDeadline = after(timeout);
  const auto deadline = [&] {
    TimePoint until = sendDeadline;
    if (!command.priority && stopDeadline_ && account_.unclaimedFinalOwed()) until = std::max(until, *stopDeadline_);
    return until;
  };
  ZelkoWait waited;
  for (;;) {
    const TimePoint until = deadline();
    waited = waitUntil(lock, until, [&] { return free() || deadline() != until; });
    if (waited != ZelkoWait::Signalled || deadline() == until || free()) break;
  }
  if (waited == ZelkoWait::TimedOut && !command.priority) {
    // The lines still to come are forgotten. The command goes if only lines that may not come held
    // it; one given up fails it unsent, and the one after it goes.
    if (account_.sendWaitRanOut()) {
      traceLines_.push_back("TzelkoCOM_thread :: aufgegebene Antwort nicht erhalten");
    } else if (free()) {
      waited = ZelkoWait::Signalled;
    }
  }
  if (waited == ZelkoWait::TimedOut) dropHalfAnswers(command);
  std::deque<std::string> trace;
  trace.swap(traceLines_);
  if (waited != ZelkoWait::Signalled) {
    lock.unlock();
    writeTrace(trace);
    return waited == ZelkoWait::Closed ? ZelkoBegin::Closed : ZelkoBegin::TimedOut;
  }
  if (account_.outOfStep(command)) {
    lock.unlock();
    writeTrace(trace);
    return ZelkoBegin::OutOfStep;
  }
  account_.begin(command);
  if (!command.priority) stopDeadline_.reset();
  lock.unlock();
  writeTrace(trace);
  return ZelkoBegin::Begun;
}

std::optional<std::string> TzelkoCOM_thread::stepQuery() const {
  std::lock_guard lock(mutex_);
  return account_.stepQuery();
}

ZelkoTaken TzelkoCOM_thread::takeNormal(std::optional<std::chrono::milliseconds> timeout) {
  std::unique_lock lock(mutex_);
  if (!account_.claimNormal()) return {};
  std::optional<TimePoint> deadline;
  if (timeout) deadline = after(*timeout);
  bool afterStop = false;
  ++normalTakers_;
  const ZelkoWait waited = [&] {
    for (;;) {
      // A stop bounds the wait for a final answer; its deadline may come while waiting.
      const std::optional<TimePoint> seenStop = stopDeadline_;
      std::optional<TimePoint> until = deadline;
      const bool bounded = seenStop && (!until || *seenStop < *until);
      if (bounded) until = seenStop;
      const ZelkoWait w = waitUntil(lock, until, [&] { return account_.normalReady() || stopDeadline_ != seenStop; });
      if (w != ZelkoWait::Signalled || account_.normalReady()) {
        afterStop = w == ZelkoWait::TimedOut && bounded;
        return w;
      }
    }
  }();
  --normalTakers_;
  if (waited == ZelkoWait::Closed) return {ZelkoWait::Closed, {}, false, false, false};
  if (waited == ZelkoWait::TimedOut && afterStop && account_.stopAnswered()) {
    // The controller answered the stop; its final answer is given up, and the line stays, so that
    // what the job sends on its way out still goes.
    account_.giveUpFinal();
    keepAccountTime();
    stopDeadline_.reset();
    traceLines_.push_back("TzelkoCOM_thread :: Endantwort nicht erhalten");
    std::deque<std::string> trace;
    trace.swap(traceLines_);
    lock.unlock();
    changed_.notify_all();
    writeTrace(trace);
    return {ZelkoWait::Signalled, {}, true, true, false};
  }
  if (waited == ZelkoWait::TimedOut) {
    // Given up: the answer is dropped when it comes.
    account_.gaveUpNormal();
    keepAccountTime();
    lock.unlock();
    changed_.notify_all();
    return {ZelkoWait::TimedOut, {}, false, false, afterStop};
  }
  ZelkoLine taken = account_.takeNormal();
  if (taken.finalAnswer) stopDeadline_.reset();
  lock.unlock();
  changed_.notify_all();
  return {ZelkoWait::Signalled, std::move(taken.text), taken.finalAnswer, taken.endedByStop, false};
}

ZelkoTaken TzelkoCOM_thread::takePriority(std::optional<std::chrono::milliseconds> timeout) {
  std::unique_lock lock(mutex_);
  if (!account_.priorityOwed()) return {};
  std::optional<TimePoint> deadline;
  if (timeout) deadline = after(*timeout);
  const ZelkoWait waited = waitUntil(lock, deadline, [&] { return account_.priorityReady(); });
  if (waited == ZelkoWait::Closed) return {ZelkoWait::Closed, {}, false, false, false};
  ZelkoTaken taken{waited, {}, false, false, false};
  if (waited == ZelkoWait::Signalled) {
    taken.answer = account_.takePriority();
  } else {
    account_.gaveUpPriority();
    keepAccountTime();
  }
  lock.unlock();
  changed_.notify_all();
  return taken;
}

void TzelkoCOM_thread::releaseNormalSend() {
  {
    std::lock_guard lock(mutex_);
    account_.gaveUpNormal();
    keepAccountTime();
  }
  changed_.notify_all();
}

void TzelkoCOM_thread::releaseUnwritten(bool priority) {
  {
    std::lock_guard lock(mutex_);
    account_.unwritten(priority);
  }
  changed_.notify_all();
}

void TzelkoCOM_thread::disownFinal() {
  std::deque<std::string> trace;
  {
    std::lock_guard lock(mutex_);
    account_.disownFinal();
    traceDropped();
    trace.swap(traceLines_);
  }
  changed_.notify_all();
  writeTrace(trace);
}

void TzelkoCOM_thread::boundFinalWait(std::chrono::milliseconds bound) {
  {
    std::lock_guard lock(mutex_);
    if (!account_.motionPending()) return;
    const TimePoint deadline = after(bound);
    if (!stopDeadline_ || deadline < *stopDeadline_) stopDeadline_ = deadline;
  }
  changed_.notify_all();
}

}  // namespace machine
