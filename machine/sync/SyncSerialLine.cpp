// The synchronous modules' port: writes under one lock, lines read byte by byte on the driver's
// clock, and the identification asked whenever the account finds the line out of step.
#include "SyncSerialLine.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "machine/FailureCodes.h"
#include "machine/TraceLog.h"

namespace machine {

namespace {

constexpr auto kWriteTimeout = std::chrono::milliseconds(1000);
// How often a wait for idle looks whether a stop has ended it.
constexpr std::int64_t kStopLookMs = 20;
// How long the drain at opening waits for further input before it counts the line as quiet.
constexpr auto kDrainQuiet = std::chrono::milliseconds(20);
const std::string kIdentification = "@V";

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
    std::lock_guard lock(accountMutex_);
    account_.reset();
  }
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

std::optional<SyncSerialLine::Sent> SyncSerialLine::writeCommand(platform::SerialPort& port, const std::string& text,
                                                                 char terminator, bool inStepFirst, bool heldByStop) {
  std::lock_guard write(writeMutex_);
  // A stop sets its request before its own command is written under this lock: a motion that
  // finds it here would otherwise follow the stop onto the line and run its full length.
  if (std::atomic<bool>* request = stopRequest_.load(); heldByStop && request != nullptr && request->exchange(false)) {
    trace("nach dem Anhalten nicht gesendet: " + text);
    return Sent::HeldBack;
  }
  {
    std::lock_guard lock(accountMutex_);
    // A stop written since the line was found in step left its answer on the way.
    if (inStepFirst && account_.outOfStep()) return std::nullopt;
    // Counted before the bytes go out, so that a stop written after them counts for this command.
    account_.written(syncAnswerOf(text), clock_.nowMillis());
  }
  if (port.write(text + terminator, kWriteTimeout) != platform::SerialWrite::Done)
    trace("Befehl nicht gesendet: " + text);
  return Sent::Done;
}

bool SyncSerialLine::bringInStep(platform::SerialPort& port) {
  for (int round = 0; round < kMaxInStepRounds; ++round) {
    {
      std::lock_guard lock(accountMutex_);
      if (!account_.outOfStep()) return true;
      if (!account_.identificationWorthAsking()) return false;
    }
    writeCommand(port, kIdentification, kSyncCr, false, false);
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
  const SyncAnswer answer = syncAnswerOf(text);
  const bool inStepFirst = answer != SyncAnswer::Identification && answer != SyncAnswer::Stop;
  // A motion sent into a line out of step could take a stray line for its answer and its end; a
  // query could take a stale answer for its own.
  const bool onlyInStep = heldByStop || answer == SyncAnswer::Query;
  for (int round = 0; round < kMaxInStepRounds; ++round) {
    if (inStepFirst && !bringInStep(*port)) break;
    if (const auto sent = writeCommand(*port, text, terminator, inStepFirst, heldByStop)) return *sent;
  }
  if (onlyInStep) {
    trace("nicht gesendet, die Leitung ist nicht im Takt: " + text);
    throw COMMUNICATION_ERROR;
  }
  // Settings and outputs go out all the same: switching the spindle off must not wait for a unit
  // that does not answer.
  trace("gesendet, obwohl die Leitung nicht im Takt ist: " + text);
  return *writeCommand(*port, text, terminator, false, heldByStop);
}

SyncLine SyncSerialLine::readLine(platform::SerialPort& port, bool interruptible) {
  std::optional<std::int64_t> waitEnd;
  {
    std::lock_guard lock(accountMutex_);
    waitEnd = account_.answerWaitEnd();
  }
  SyncLine line;
  SyncLineTimer timer(clock_.nowMillis(), waitEnd);
  for (;;) {
    if (interruptible) {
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
    timer.byteAt(clock_.nowMillis());
    if (c == kSyncStx || c == kSyncEtx) line.status = c;
    // The module's answers are short: the bytes beyond are dropped, up to the line's end.
    if (line.text.size() + 1 < answerBytes_) line.text += c;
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

void SyncSerialLine::waitUntilIdle() {
  std::lock_guard io(ioMutex_);
  const auto port = currentPort();
  if (!port) {
    std::lock_guard lock(accountMutex_);
    account_.unaskedLine(SyncLine{});
    return;
  }
  // A stop since the last command ends the wait at once, and the unit stands, even if the busy
  // answer of the move it cut short was read after it.
  const auto stopped = [this] {
    std::lock_guard lock(accountMutex_);
    if (!account_.stopSinceCommand()) return false;
    account_.idle();
    return true;
  };
  if (stopped()) return;
  // A line out of step may hold the late answer of the last move: the identification reads past
  // it, and its status says whether the unit still runs.
  if (!bringInStep(*port)) {
    trace("Warten_bis_bereit: die Leitung ist nicht im Takt");
    throw COMMUNICATION_ERROR;
  }
  for (;;) {
    if (stopped()) return;
    {
      std::lock_guard lock(accountMutex_);
      if (!account_.busy()) return;
    }
    const SyncLine line = readLine(*port, true);
    if (line.end == SyncLineEnd::Stopped) continue;
    {
      std::lock_guard lock(accountMutex_);
      account_.unaskedLine(line);
    }
    if (line.end == SyncLineEnd::Bound) {
      trace("Antwort ohne Ende");
      throw COMMUNICATION_ERROR;
    }
  }
}

void SyncSerialLine::stop(const std::string& command) {
  // The stop goes out at once, between whatever else is on the line; nobody reads its answer,
  // which the identification before the next command reads past.
  std::lock_guard write(writeMutex_);
  const auto port = currentPort();
  if (!port) {
    markIdle();
    return;
  }
  if (port->write(command + kSyncCr, kWriteTimeout) != platform::SerialWrite::Done)
    trace("Befehl nicht gesendet: " + command);
  std::lock_guard lock(accountMutex_);
  account_.stopWritten();
}

}  // namespace machine
