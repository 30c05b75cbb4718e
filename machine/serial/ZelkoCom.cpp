// The protocol driver's link (open with retries, probe, close) and the transfer of commands and
// answers on its two channels.
#include "ZelkoCom.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

#include "ZelkoAnswer.h"
#include "machine/FailureCodes.h"
#include "machine/TraceLog.h"
#include "platform/NumberFormat.h"
#include "platform/SerialPortNames.h"

namespace machine {

namespace {

constexpr int kMaxComPort = 127;
constexpr int kBusyRetryStepMs = 25;
constexpr int kBusyRetryLimitMs = 500;
constexpr int kConnectProbes = 11;
constexpr std::chrono::milliseconds kConnectAnswerWait{50};
constexpr int kDefaultAnswerMs = 64;
// The step query's answer is awaited as long as an identification's.
constexpr std::chrono::milliseconds kStepAnswerWait{kDefaultAnswerMs};
// A write may take its fixed allowance plus a little per byte before it is given up.
constexpr int kWriteConstantMs = 1000;
constexpr int kWriteMsPerByte = 10;

const char* const kConnectText = "Bitte die Schnittstelle überprüfen bzw.    \ndie Steuerung Aus- und Einschalten!";

std::string initText(int comPort, int baudrate) {
  return "zelkoCOM->Init(" + platform::formatInt(comPort) + ", " + platform::formatInt(baudrate) + ")";
}

std::optional<std::chrono::milliseconds> answerWait(int timeoutMs) {
  if (timeoutMs < 0) return std::nullopt;
  return std::chrono::milliseconds(timeoutMs == 0 ? kDefaultAnswerMs : timeoutMs);
}

bool beginsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// A wait that ran out (WAIT_TIMEOUT) or found the link closed (WAIT_FAILED): its trace line, as
// `operation` names it ("zelkoCOM->SendReq()"), and its code.
[[noreturn]] void waitEnded(const char* operation, bool timedOut) {
  Protokoll_schreiben(std::string(operation) + (timedOut ? " :: WAIT_TIMEOUT" : " :: WAIT_FAILED"));
  throw timedOut ? WAIT_TIMEOUT : WAIT_FAILED;
}

}  // namespace

TzelkoCOM::TzelkoCOM(platform::UiServices& ui, platform::Clock& clock) : ui_(ui), clock_(clock) {}

TzelkoCOM::~TzelkoCOM() { UnInit(); }

void TzelkoCOM::Modell_setzen(int subtype) { subtype_.store(subtype); }

TzelkoCOM::Link TzelkoCOM::currentLink() const {
  std::lock_guard lock(linkMutex_);
  return link_;
}

platform::SerialOpenResult TzelkoCOM::OpenSerialPort(const std::string& device, int baudrate) {
  return platform::SerialPort::open(device, baudrate);
}

void TzelkoCOM::Init(int comPort, int baudrate) {
  const std::string text = initText(comPort, baudrate);
  Protokoll_schreiben(text);
  // The port number travels as a signed byte in the controllers' tools; beyond 127 it would
  // name another port.
  if (comPort <= 0 || comPort > kMaxComPort) throw COM_PORT_ERROR;
  // A second Init would otherwise leave the first receiver running on a port nobody closes.
  if (bAppStarted_.load()) UnInit();

  const std::string device = platform::comDevicePath(comPort);
  int iSleep = 0;
  std::shared_ptr<platform::SerialPort> port;
  for (;;) {
    platform::SerialOpenResult opened = OpenSerialPort(device, baudrate);
    if (opened.port) {
      port = std::move(opened.port);
      break;
    }
    Protokoll_schreiben(text + " :: GetLastError()=" + platform::formatInt(opened.systemError));
    if (opened.error != platform::SerialOpenError::Busy) throw HANDLE_COM_PORT_ERROR;
    // Another process holds the port: it may be about to let go.
    iSleep += kBusyRetryStepMs;
    if (iSleep >= kBusyRetryLimitMs) throw HANDLE_COM_PORT_ERROR;
    clock_.sleepMillis(iSleep);
  }
  Protokoll_schreiben(text + " :: iSleep=" + platform::formatInt(iSleep));

  auto receiver = std::make_shared<TzelkoCOM_thread>(port, clock_, sendWait_.load());
  receiver->start();
  {
    std::lock_guard lock(linkMutex_);
    link_ = Link{port, receiver};
  }
  bAppStarted_.store(true);
}

void TzelkoCOM::Connect() {
  const Link link = currentLink();
  if (link.port) {
    for (int probe = 0; probe < kConnectProbes; ++probe) {
      try {
        SendReq(std::string(1, kZelkoCr));
      } catch (int code) {
        // A probe answered with NAK announced a final answer that never came.
        if (code != WAIT_TIMEOUT) throw;
        break;
      }
      // An answer that comes too late is dropped, so it cannot pass for the answer to the next
      // command; one that comes during a later probe is taken for that probe's, which is alike.
      const ZelkoTaken taken = link.receiver->takeNormal(kConnectAnswerWait);
      if (taken.result == ZelkoWait::Closed) break;
      if (taken.result == ZelkoWait::Signalled && beginsWith(taken.answer, std::string("E1") + kZelkoBel)) {
        // A slow controller still owes the answers to the probes before: let them come and go.
        // The first normal command waits for those that do not come in time, up to its send
        // wait.
        if (probe > 0) link.receiver->awaitNormalLinesDone(kConnectAnswerWait);
        return;
      }
    }
  }
  ui_.messageBox(kConnectText, "zelkoCOM->Connect", platform::MsgButtons::Ok, platform::MsgIcon::Warning);
  throw WAIT_TIMEOUT;
}

void TzelkoCOM::UnInit() {
  if (!bAppStarted_.load()) {
    Protokoll_schreiben("zelkoCOM->UnInit() :: bAppStarted=0");
    Protokoll_schreiben("");
    return;
  }
  Link link;
  {
    // Cleared first, so that a command from now on finds no port instead of a closing one.
    std::lock_guard lock(linkMutex_);
    link = std::move(link_);
    link_ = Link{};
  }
  if (link.port) {
    link.port->purgeInput();
    link.port->purgeOutput();
  }
  if (link.receiver) link.receiver->stop();
  bAppStarted_.store(false);
  Protokoll_schreiben("zelkoCOM->UnInit() :: Thread beendet!");
  Protokoll_schreiben("");
}

std::string TzelkoCOM::SendenUndWarten(const std::string& command, int answerMs) {
  SendReq(command);
  if (command.front() == '@') return takePriority(answerMs, command);
  return takeNormal(answerMs);
}

std::string TzelkoCOM::sendCommandFileLine(const std::string& line, int answerMs) {
  // A command file's line may move the machine whatever it says (a NAK tells): a stop that came
  // after the stream's own check, while the line waited for its channel, keeps it off the line.
  SendReq(line, true);
  if (line.front() == '@') return takePriority(answerMs, line);
  const std::string answer = takeNormal(answerMs);
  // In program-store mode every line is to be recorded; one that runs must not run to its end,
  // and no line may follow it onto a controller that does not record.
  if (speichermodus_.load() && !answer.empty() && answer.front() == kZelkoNak) refuseUnrecordedMotion();
  return answer;
}

void TzelkoCOM::SendReq(const std::string& command, bool heldByStop) {
  send(command, ZelkoCommandKind::of(command), heldByStop);
}

std::string TzelkoCOM::ownSetting(const std::string& command) {
  ZelkoCommandKind kind = ZelkoCommandKind::of(command);
  kind.expectsAck = true;
  send(command, kind, false);
  return takeNormal(kDefaultAnswerMs);
}

void TzelkoCOM::send(const std::string& command, const ZelkoCommandKind& kind, bool heldByStop) {
  const Link link = currentLink();
  if (!link.port || link.receiver->broken()) throw HANDLE_COM_PORT_ERROR;
  if (command.empty()) throw SEND_REQ_ERROR;
  if (command.size() > kMaxCommandBytes) throw OUT_OF_RANGE;

  const std::int64_t deadline =
      clock_.nowMicros() +
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::milliseconds(sendWait_.load())).count();
  for (bool begun = false; !begun;) {
    switch (link.receiver->beginCommand(kind, timeLeft(deadline))) {
      case ZelkoBegin::Begun:
        begun = true;
        break;
      case ZelkoBegin::OutOfStep:
        // Out of step again after a step query (another thread gave an answer up meanwhile) counts
        // against the same send wait.
        if (timeLeft(deadline).count() == 0) waitEnded("zelkoCOM->SendReq()", true);
        bringInStep(link, deadline);
        break;
      case ZelkoBegin::TimedOut:
        waitEnded("zelkoCOM->SendReq()", true);
      case ZelkoBegin::Closed:
        waitEnded("zelkoCOM->SendReq()", false);
    }
  }
  std::unique_lock gate(writeGate_);
  // A stop sets its request before its own '@' command is written under this gate: a motion that
  // finds it here, after the wait above, would otherwise follow the stop onto the line and run its
  // full length.
  std::atomic<bool>* stop = stopRequest_.load();
  const bool held = heldByStop || kind.motion;
  if (held && stop != nullptr && stop->exchange(false)) {
    gate.unlock();
    link.receiver->releaseUnwritten(kind.priority);
    Protokoll_schreiben("zelkoCOM->SendReq() :: nach dem Anhalten nicht gesendet");
    throw USER_ABORT;
  }
  {
    std::lock_guard lock(textMutex_);
    lastCommand_ = command;
    if (kind.priority) lastPriorityCommand_ = command;
  }
  write(link, command);
}

void TzelkoCOM::write(const Link& link, const std::string& command) {
  const auto deadline =
      std::chrono::milliseconds(kWriteConstantMs + kWriteMsPerByte * static_cast<int>(command.size()));
  // A failed write is not reported here: the wait for the answer that cannot come reports it.
  const platform::SerialWrite written = link.port->write(command, deadline);
  if (written == platform::SerialWrite::HangUp) link.receiver->markBroken();
  if (written != platform::SerialWrite::Done) Protokoll_schreiben("zelkoCOM->SendReq() :: write failed");
}

std::chrono::milliseconds TzelkoCOM::timeLeft(std::int64_t deadline) const {
  const std::int64_t left = deadline - clock_.nowMicros();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::microseconds(std::max<std::int64_t>(0, left)));
}

void TzelkoCOM::bringInStep(const Link& link, std::int64_t deadline) {
  // An '@' answer given up may still come: the step query's answer, which nothing given up can
  // pass for, shows that the controller has sent whatever it owed before on that channel.
  const std::optional<std::string> query = link.receiver->stepQuery();
  if (!query) {
    Protokoll_schreiben("zelkoCOM->SendReq() :: keine Abfrage mehr, die die Leitung abgleicht");
    throw WAIT_TIMEOUT;
  }
  const std::string text = *query + kZelkoCr;
  ZelkoCommandKind kind = ZelkoCommandKind::of(text);
  kind.stepQuery = true;
  switch (link.receiver->beginCommand(kind, timeLeft(deadline))) {
    case ZelkoBegin::Begun:
    case ZelkoBegin::OutOfStep:
      break;
    case ZelkoBegin::TimedOut:
      waitEnded("zelkoCOM->SendReq()", true);
    case ZelkoBegin::Closed:
      waitEnded("zelkoCOM->SendReq()", false);
  }
  Protokoll_schreiben("zelkoCOM->SendReq() :: Abgleich mit " + *query);
  {
    std::lock_guard gate(writeGate_);
    write(link, text);
  }
  const ZelkoTaken taken = link.receiver->takePriority(kStepAnswerWait);
  switch (taken.result) {
    case ZelkoWait::Signalled:
      return;
    case ZelkoWait::TimedOut:
      Protokoll_schreiben("zelkoCOM->SendReq() :: keine Antwort auf " + *query);
      throw WAIT_TIMEOUT;
    case ZelkoWait::Closed:
      waitEnded("zelkoCOM->SendReq()", false);
  }
}

void TzelkoCOM::WaitResp(int timeoutMs) { takeNormal(timeoutMs); }

std::string TzelkoCOM::takeNormal(int timeoutMs) {
  const Link link = currentLink();
  if (timeoutMs == -2) {
    if (link.receiver) link.receiver->releaseNormalSend();
    return {};
  }
  if (!link.receiver) waitEnded("zelkoCOM->WaitResp()", false);
  const ZelkoTaken taken = link.receiver->takeNormal(answerWait(timeoutMs));
  switch (taken.result) {
    case ZelkoWait::Signalled:
      break;
    case ZelkoWait::TimedOut:
      if (taken.afterStop) {
        // The controller answered neither the stop nor the motion: nothing on this line can be
        // trusted any more, and the run waiting here must end. Closing the link fails every
        // waiter.
        Protokoll_schreiben("zelkoCOM->WaitResp() :: keine Endantwort nach dem Anhalten");
        UnInit();
        throw WAIT_FAILED;
      }
      waitEnded("zelkoCOM->WaitResp()", true);
    case ZelkoWait::Closed:
      waitEnded("zelkoCOM->WaitResp()", false);
  }
  if (taken.finalAnswer) lastMotionStopped_.store(taken.endedByStop);
  if (taken.finalAnswer && taken.answer.empty()) {
    // Given up after the controller answered the stop: the motion ended there.
    Protokoll_schreiben("zelkoCOM->WaitResp() :: keine Endantwort nach dem Anhalten, Bewegung angehalten");
    return taken.answer;
  }
  setLastAnswer(taken.answer, true);
  if (taken.finalAnswer) {
    Protokoll_schreiben("zelkoCOM->WaitResp() :: " + taken.answer);
    if (const auto code = errorAnswerCode(taken.answer)) throw *code;
  }
  return taken.answer;
}

void TzelkoCOM::WaitResp_MB(int timeoutMs) {
  std::string command;
  {
    std::lock_guard lock(textMutex_);
    command = lastPriorityCommand_;
  }
  takePriority(timeoutMs, command);
}

std::string TzelkoCOM::takePriority(int timeoutMs, const std::string& command) {
  const Link link = currentLink();
  if (!link.receiver) waitEnded("zelkoCOM->WaitResp_MB()", false);
  const ZelkoTaken taken = link.receiver->takePriority(answerWait(timeoutMs));
  switch (taken.result) {
    case ZelkoWait::Signalled:
      break;
    case ZelkoWait::TimedOut:
      waitEnded("zelkoCOM->WaitResp_MB()", true);
    case ZelkoWait::Closed:
      waitEnded("zelkoCOM->WaitResp_MB()", false);
  }
  setLastAnswer(taken.answer, false);
  // The receiver is already released, so an answer of the wrong form cannot block it.
  const std::string cr(1, kZelkoCr);
  const std::string ack(1, kZelkoAck);
  if (beginsWith(command, "@R" + cr) || beginsWith(command, "@S" + cr)) {
    if (!beginsWith(taken.answer, "@RS" + ack)) throw COMMUNICATION_ERROR;
  } else if (beginsWith(command, "@B" + cr)) {
    if (!beginsWith(taken.answer, "@B" + ack)) throw COMMUNICATION_ERROR;
  }
  return taken.answer;
}

void TzelkoCOM::boundFinalWait() {
  const Link link = currentLink();
  // A stopped move decelerates along its ramp before the controller can give its final answer; a
  // long ramp must not pass for a controller that has fallen silent.
  const auto bound = std::chrono::milliseconds(rampMs_.load()) + stopAnswerLimit_.load();
  if (link.receiver) link.receiver->boundFinalWait(bound);
}

void TzelkoCOM::setSendWait(std::chrono::milliseconds wait) {
  sendWait_.store(wait);
  if (const Link link = currentLink(); link.receiver) link.receiver->setSendWait(wait);
}

void TzelkoCOM::Speichermodus_setzen(bool on) { speichermodus_.store(on); }

std::string TzelkoCOM::letzterBefehl() const {
  std::lock_guard lock(textMutex_);
  return lastCommand_;
}

std::string TzelkoCOM::letzteAntwort() const {
  std::lock_guard lock(textMutex_);
  return lastAnswer_;
}

char TzelkoCOM::letzteAntwortBeginn() {
  std::lock_guard lock(textMutex_);
  return lastNormalAnswer_.empty() ? '\0' : lastNormalAnswer_.front();
}

void TzelkoCOM::setLastAnswer(const std::string& answer, bool normal) {
  std::lock_guard lock(textMutex_);
  lastAnswer_ = answer;
  if (normal) lastNormalAnswer_ = answer;
}

}  // namespace machine
