// The synchronous modules' port: writes under one lock, lines read byte by byte on the driver's
// clock, the identification asked whenever the account finds the line out of step, and the hold
// after a decelerated stop waited out where commands are written.
#include "SyncSerialLine.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "machine/FailureCodes.h"
#include "machine/TraceLog.h"

namespace machine {

namespace {

constexpr auto kWriteTimeout = std::chrono::milliseconds(1000);
// How often a wait for idle looks whether a stop has ended it, and a stop's hold whether a line
// has come or another stop has ended it.
constexpr std::int64_t kStopLookMs = 20;
// How long the drain at opening waits for further input before it counts the line as quiet.
constexpr auto kDrainQuiet = std::chrono::milliseconds(20);
const std::string kIdentification = "@V";
const std::string kReset = "@R";

}  // namespace

SyncSerialLine::SyncSerialLine(platform::Clock& clock, std::size_t answerBytes, std::string traceName)
    : clock_(clock), answerBytes_(answerBytes), traceName_(std::move(traceName)) {}

SyncSerialLine::~SyncSerialLine() { close(); }

void SyncSerialLine::trace(const std::string& text) const { Protokoll_schreiben(traceName_ + ": " + text); }

std::shared_ptr<platform::SerialPort> SyncSerialLine::currentPort() const {
  std::lock_guard lock(portMutex_);
  return port_;
}

bool SyncSerialLine::isOpen() const { return currentPort() != nullptr; }

bool SyncSerialLine::open(const std::string& device, int& systemError) {
  close();
  platform::SerialOpenResult opened = platform::SerialPort::open(device, kBaudrate, platform::ModemLines::Off);
  systemError = opened.systemError;
  if (!opened.port) return false;
  std::shared_ptr<platform::SerialPort> port = std::move(opened.port);
  // What the unit sent before is discarded. A line that keeps sending cannot hold the connection
  // step: the drain stops after a bounded amount, and the identification that follows reads past
  // whatever is left.
  std::size_t drained = 0;
  while (drained < kMaxDrainBytes) {
    std::string got;
    if (port->readAvailable(got, kMaxDrainBytes - drained, kDrainQuiet) != platform::SerialWait::Data) break;
    drained += got.size();
  }
  {
    // Closing the link stopped nothing: a motion that may have run then may run still, and
    // nothing has said since that the unit stands.
    std::lock_guard lock(accountMutex_);
    account_.reset(std::exchange(mayRunAtClose_, false));
  }
  goneWhileRunning_ = false;
  std::lock_guard lock(portMutex_);
  port_ = std::move(port);
  return true;
}

void SyncSerialLine::close() {
  std::shared_ptr<platform::SerialPort> port;
  {
    std::lock_guard lock(portMutex_);
    port = std::move(port_);
  }
  {
    std::lock_guard lock(accountMutex_);
    if (port && account_.motionMayRun()) {
      goneWhileRunning_ = true;
      mayRunAtClose_ = true;
    }
    account_.reset();
  }
  if (!port) return;
  // A read under way ends at once; the call that reads or writes leaves the port before it is
  // closed, so that nothing touches a closed descriptor, and a connection step that opens the
  // device again finds it free.
  port->wakeReader();
  { std::lock_guard io(ioMutex_); }
  { std::lock_guard write(writeMutex_); }
  port.reset();
}

bool SyncSerialLine::busy() const {
  std::lock_guard lock(accountMutex_);
  return account_.busy();
}

void SyncSerialLine::markIdle() {
  std::lock_guard lock(accountMutex_);
  account_.idle();
}

bool SyncSerialLine::takeStopRequest() {
  std::atomic<bool>* request = stopRequest_.load();
  return request != nullptr && request->exchange(false);
}

std::optional<SyncSerialLine::Sent> SyncSerialLine::writeCommand(platform::SerialPort& port, const std::string& text,
                                                                 char terminator, bool inStepFirst, bool heldByStop,
                                                                 bool duringHold) {
  std::lock_guard write(writeMutex_);
  // A stop sets its request before its own command is written under this lock: a motion that
  // finds it here would otherwise follow the stop onto the line and run its full length.
  if (heldByStop && takeStopRequest()) {
    trace("nach dem Anhalten nicht gesendet: " + text);
    return Sent::HeldBack;
  }
  {
    std::lock_guard lock(accountMutex_);
    // The link was closed since the caller took its port (it may have been opened again): the
    // command is for no link. Written all the same, a motion would run with the port closed
    // behind it, where no stop reaches it.
    if (currentPort().get() != &port) {
      trace("nicht gesendet, die Verbindung ist getrennt: " + text);
      return Sent::NoPort;
    }
    const std::int64_t now = clock_.nowMillis();
    // A decelerated stop written since the hold was waited out: the unit runs down and would drop
    // the command.
    if (!duringHold && account_.holdEnd(now)) return std::nullopt;
    // A stop written since the line was found in step left its answer on the way.
    if (inStepFirst && account_.outOfStep()) return std::nullopt;
    // Counted before the bytes go out, so that a stop written after them counts for this command.
    account_.written(syncAnswerOf(text), now, heldByStop);
    if (text == kReset) account_.resetWritten();
  }
  if (port.write(text + terminator, kWriteTimeout) != platform::SerialWrite::Done)
    trace("Befehl nicht gesendet: " + text);
  return Sent::Done;
}

void SyncSerialLine::waitOutHold(platform::SerialPort& port) {
  bool gone = false;
  for (;;) {
    std::optional<std::int64_t> end;
    std::int64_t now = 0;
    {
      std::lock_guard lock(accountMutex_);
      now = clock_.nowMillis();
      end = account_.holdEnd(now);
    }
    if (!end) return;
    // The lines that come meanwhile are read: an idle line after a busy one ends the hold early,
    // and lines left waiting would hold up whatever reads the line next.
    if (!gone && port.pendingInput() > 0) {
      const SyncLine line = readLine(port, false, end);
      std::lock_guard lock(accountMutex_);
      account_.answerLine(line);
      gone = line.end == SyncLineEnd::Gone;
      continue;
    }
    // The hold runs by time, also on a line that stays silent or has gone.
    clock_.sleepMillis(std::min(*end - now, kStopLookMs));
  }
}

void SyncSerialLine::readWaiting(platform::SerialPort& port) {
  // A line that came before a command was written is no answer to it: it is read first, and its
  // status bytes count. A line the unit has begun is read to its end. A line that never stops
  // coming cannot hold the command for longer than one line's bound.
  const std::int64_t until = clock_.nowMillis() + SyncLineTimer::kBoundMs;
  while (port.pendingInput() > 0) {
    const SyncLine line = readLine(port, false, until);
    {
      std::lock_guard lock(accountMutex_);
      account_.answerLine(line);
    }
    if (line.end != SyncLineEnd::Cr && line.end != SyncLineEnd::Silence) return;
  }
}

bool SyncSerialLine::bringInStep(platform::SerialPort& port, bool askAgain) {
  bool asked = false;
  for (int round = 0; round < kMaxInStepRounds; ++round) {
    {
      std::lock_guard lock(accountMutex_);
      if (!account_.outOfStep()) return true;
      // A silent line costs a second per ask, a babbling one its bound: once per call that
      // needs the line in step, never for one that goes out all the same.
      if (account_.identificationUnanswered() && (!askAgain || asked)) return false;
    }
    waitOutHold(port);
    if (!writeCommand(port, kIdentification, kSyncCr, false, false)) continue;
    asked = true;
    try {
      readAnswer(port);
    } catch (int) {
      // Bytes that never end a line: the account has given the identification up.
      return false;
    }
  }
  std::lock_guard lock(accountMutex_);
  return !account_.outOfStep();
}

SyncSerialLine::Sent SyncSerialLine::send(const std::string& text, char terminator, bool heldByStop) {
  // The port is taken under the lock that close() waits for: once it has taken the port away, no
  // call writes to it any more.
  std::lock_guard io(ioMutex_);
  const auto port = currentPort();
  if (!port) return Sent::NoPort;
  if (text == kReset) {
    // A reset stops the unit at once: it ends a stop's hold and goes before anything else.
    bool holding = false;
    {
      std::lock_guard lock(accountMutex_);
      holding = account_.holdEnd(clock_.nowMillis()).has_value();
    }
    if (holding) return *writeCommand(*port, text, terminator, false, false, true);
  }
  const SyncAnswer answer = syncAnswerOf(text);
  const bool inStepFirst = answer != SyncAnswer::Identification && answer != SyncAnswer::Stop;
  // A motion sent into a line out of step could take a stray line for its answer and its end; a
  // query could take a stale answer for its own.
  const bool onlyInStep = heldByStop || answer == SyncAnswer::Query;
  for (int round = 0; round < kMaxInStepRounds; ++round) {
    if (heldByStop && takeStopRequest()) {
      trace("nach dem Anhalten nicht gesendet: " + text);
      return Sent::HeldBack;
    }
    if (inStepFirst && !bringInStep(*port, onlyInStep)) break;
    waitOutHold(*port);
    readWaiting(*port);
    if (const auto sent = writeCommand(*port, text, terminator, inStepFirst, heldByStop)) return *sent;
  }
  if (onlyInStep) {
    trace("nicht gesendet, die Leitung ist nicht im Takt: " + text);
    throw COMMUNICATION_ERROR;
  }
  // Settings and outputs go out all the same: switching the spindle off must not wait for a unit
  // that does not answer. Only a stop's hold keeps them back, as long as the unit runs down.
  trace("gesendet, obwohl die Leitung nicht im Takt ist: " + text);
  for (;;) {
    waitOutHold(*port);
    if (const auto sent = writeCommand(*port, text, terminator, false, heldByStop)) return *sent;
  }
}

SyncLine SyncSerialLine::readLine(platform::SerialPort& port, bool interruptible, std::optional<std::int64_t> until) {
  std::optional<std::int64_t> waitEnd;
  {
    std::lock_guard lock(accountMutex_);
    waitEnd = account_.answerWaitEnd();
  }
  if (until) waitEnd = waitEnd ? std::min(*waitEnd, *until) : *until;
  SyncLine line;
  SyncLineTimer timer(clock_.nowMillis(), waitEnd);
  bool begun = false;
  for (;;) {
    // A line the unit has begun is read to its end first: its bytes would be lost to the next
    // read, and the busy answer to a stop tells when the unit has come to rest.
    if (interruptible && !begun) {
      std::lock_guard lock(accountMutex_);
      if (account_.stopSinceCommand()) {
        line.end = SyncLineEnd::Stopped;
        return line;
      }
    }
    const SyncLineTimer::Next next = timer.next(clock_.nowMillis());
    if (next.end) {
      line.end = *next.end;
      return line;
    }
    const std::int64_t wait = interruptible ? std::min(next.waitMs, kStopLookMs) : next.waitMs;
    std::string got;
    const auto result = port.readAvailable(got, 1, std::chrono::milliseconds(wait));
    if (result == platform::SerialWait::TimedOut) continue;
    if (result != platform::SerialWait::Data) {
      line.end = SyncLineEnd::Gone;
      return line;
    }
    const char c = got.front();
    begun = true;
    timer.byteAt(clock_.nowMillis());
    // The module's own answers begin with '@': stray bytes before it are no part of them, their
    // busy and idle bytes included, and must not crowd the answer out of the bytes kept.
    if (c == '@') line = SyncLine{};
    if (c == kSyncStx || c == kSyncEtx) line.status = c;
    // The module's answers are short: the bytes beyond are dropped, up to the line's end, which
    // the CR tells whether it is kept or not.
    if (line.text.size() + 1 < answerBytes_) {
      line.text += c;
    } else if (c != kSyncCr) {
      line.cut = true;
    }
    if (c == kSyncCr) {
      line.end = SyncLineEnd::Cr;
      return line;
    }
  }
}

SyncLine SyncSerialLine::readAnswer(platform::SerialPort& port) {
  for (;;) {
    SyncLine line = readLine(port, false);
    SyncLineAccount::Use use;
    {
      std::lock_guard lock(accountMutex_);
      use = account_.answerLine(line);
    }
    if (line.end == SyncLineEnd::Bound) {
      trace("Antwort ohne Ende");
      throw COMMUNICATION_ERROR;
    }
    if (use == SyncLineAccount::Use::Skipped || use == SyncLineAccount::Use::Discarded) continue;
    return line;
  }
}

SyncLine SyncSerialLine::answer() {
  std::lock_guard io(ioMutex_);
  const auto port = currentPort();
  if (!port) {
    // Nothing can come: a wait for idle must not go on for ever.
    std::lock_guard lock(accountMutex_);
    account_.answerLine(SyncLine{});
    return SyncLine{};
  }
  return readAnswer(*port);
}

void SyncSerialLine::waitUntilIdle(bool askAgain) {
  std::lock_guard io(ioMutex_);
  const auto port = currentPort();
  if (!port) {
    if (goneWhileRunning_.exchange(false)) {
      trace("Warten_bis_bereit: die Verbindung ist getrennt");
      throw COMMUNICATION_ERROR;
    }
    std::lock_guard lock(accountMutex_);
    account_.unaskedLine(SyncLine{});
    return;
  }
  // A stop since the last command ends the wait at once, and the unit counts as standing: what
  // is written next waits until a decelerated stop has run down.
  const auto stopped = [this] {
    std::lock_guard lock(accountMutex_);
    if (!account_.stopSinceCommand()) return false;
    account_.idle();
    return true;
  };
  if (stopped()) return;
  // A unit that stands has nothing to wait for, whatever may still be on its way on the line:
  // what is written next brings the line in step where it must.
  {
    std::lock_guard lock(accountMutex_);
    if (!account_.motionMayRun()) return;
  }
  // A line out of step may hold the late answer of the last move: the identification reads past
  // it, and its status says whether the unit still runs.
  if (!bringInStep(*port, askAgain)) {
    trace("Warten_bis_bereit: die Leitung ist nicht im Takt");
    throw COMMUNICATION_ERROR;
  }
  for (;;) {
    if (stopped()) return;
    SyncLineAccount::State state;
    {
      std::lock_guard lock(accountMutex_);
      state = account_.state();
    }
    if (state == SyncLineAccount::State::Idle) return;
    const SyncLine line = readLine(*port, true);
    if (line.end == SyncLineEnd::Stopped) continue;
    {
      std::lock_guard lock(accountMutex_);
      account_.unaskedLine(line);
    }
    if (line.end == SyncLineEnd::Gone) {
      // The unit vanished or the link was closed under the wait: the motion did not end as asked.
      goneWhileRunning_ = false;
      trace("Warten_bis_bereit: die Leitung ist weg");
      throw COMMUNICATION_ERROR;
    }
    // A stop made while the line was read to its end ends the wait as a stop, whatever the line.
    if (stopped()) return;
    if (line.end == SyncLineEnd::Bound) {
      trace("Antwort ohne Ende");
      throw COMMUNICATION_ERROR;
    }
    if (state == SyncLineAccount::State::Unknown && line.end == SyncLineEnd::Silence && line.text.empty()) {
      // A line that might have said the unit stopped was lost or garbled, and nothing has come
      // since: waiting on could be waiting for ever.
      trace("Warten_bis_bereit: der Zustand der Einheit ist unbekannt");
      throw COMMUNICATION_ERROR;
    }
  }
}

void SyncSerialLine::stop(const std::string& command, int rampMs) {
  // The stop goes out at once, between whatever else is on the line; nobody reads its answer,
  // which the identification before the next command reads past.
  std::lock_guard write(writeMutex_);
  const auto port = currentPort();
  if (!port) {
    markIdle();
    return;
  }
  {
    // Counted before the bytes go out: the unit may answer the stop at once, and a wait for idle
    // that read that answer before it knew of the stop would take it for the end of the motion,
    // and the unit for standing while it runs down. The hold runs from here.
    std::lock_guard lock(accountMutex_);
    account_.stopWritten(command == "@B", clock_.nowMillis(), rampMs);
  }
  if (port->write(command + kSyncCr, kWriteTimeout) != platform::SerialWrite::Done)
    trace("Befehl nicht gesendet: " + command);
}

}  // namespace machine
