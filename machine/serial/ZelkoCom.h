// The driver of the controllers that take the text command protocol over a serial port
// (controller types 5, 6 and 10-13): the link, the transfer of commands and answers on the normal
// and the '@' channel, and one operation per controller command.
//
// Thread context: one normal command at a time (the connection step on the GUI thread, a job on
// its worker); '@' commands (stop, reset, queries) may come from another thread while a move waits
// for its final answer. Every command blocks until answered or timed out; failures are thrown as
// the integer codes of FailureCodes.h, arguments out of range as OUT_OF_RANGE before anything is
// sent. Connect shows its box through UiServices and so runs on the GUI thread. UnInit wakes every
// waiting call (WAIT_FAILED) and may be called from any thread. A motion's final answer is awaited
// without limit until a stop (Achsen_anhalten, Achsen_sofort_stoppen) bounds the wait: when the
// controller answered the stop, the final answer is then given up and the motion counts as
// stopped (lastMotionStopped); a controller that answered neither has its link closed, so that a
// stop always ends.
//
// Each call checks the answer it took itself: an answer taken on the other channel meanwhile can
// never pass for it. An answer whose wait was given up is awaited by the next command on its
// channel (ZelkoLineAccount.h): on the normal channel that command waits its send wait for it and
// fails with WAIT_TIMEOUT, unsent, when it has not come; on the '@' channel a step query goes
// first.
//
// Ownership: the driver owns its port and its receiver thread while the link is open; the clock
// and the UI services must outlive it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "machine/ProtocolBackend.h"
#include "machine/serial/ZelkoComReceiver.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "platform/UiServices.h"

namespace machine {

class TzelkoCOM final : public ProtocolBackend {
 public:
  // Longest command, CR included.
  static constexpr std::size_t kMaxCommandBytes = 127;

  TzelkoCOM(platform::UiServices& ui, platform::Clock& clock);
  ~TzelkoCOM() override;
  TzelkoCOM(const TzelkoCOM&) = delete;
  TzelkoCOM& operator=(const TzelkoCOM&) = delete;

  // Link.
  void Modell_setzen(int subtype) override;
  // Opens COM `comPort` (1-127, resolved by platform::comDevicePath) and starts the receiver. A
  // port held by another process is retried for a while. An open link is closed first.
  void Init(int comPort, int baudrate) override;
  // Probes the controller with a bare CR; a box and WAIT_TIMEOUT when it never answers.
  void Connect() override;
  void UnInit() override;
  static platform::SerialOpenResult OpenSerialPort(const std::string& device, int baudrate);

  // Transfer. SendenUndWarten gives the answer it took; a NAK to a normal command means that a
  // motion has started.
  std::string SendenUndWarten(const std::string& command, int answerMs) override;
  std::string sendCommandFileLine(const std::string& line, int answerMs) override;
  // Waits up to the send wait for the command's channel and writes the command. `heldByStop`: the
  // command is not written while the stop request stands (USER_ABORT, the request cleared),
  // whatever it is; moves and homing runs always are.
  void SendReq(const std::string& command, bool heldByStop = false);
  // Takes a normal answer: 0 waits 64 ms, -1 without limit, -2 only lets the next normal
  // command go. The answer after a NAK ends a motion: an error answer "E<n>" BEL throws 1020+n.
  void WaitResp(int timeoutMs) override;
  // Takes an '@' answer: 0 waits 64 ms, a negative time-out without limit.
  void WaitResp_MB(int timeoutMs);
  void Speichermodus_setzen(bool on) override;

  // The command most recently written and the answer most recently taken, on either channel.
  std::string letzterBefehl() const;
  std::string letzteAntwort() const override;
  // First byte of the answer most recently taken on the normal channel.
  char letzteAntwortBeginn() override;
  bool linkOpen() const override { return bAppStarted_.load(); }
  bool lastMotionStopped() const override { return lastMotionStopped_.load(); }
  // How long a motion's final answer is awaited once a stop has been sent: the ramp length last
  // taken by the controller (the axes decelerate that long) and then this limit (5 s).
  void setStopAnswerLimit(std::chrono::milliseconds limit) { stopAnswerLimit_.store(limit); }
  // How long a command waits for its channel (2 s), and so for an answer given up before it; an
  // '@' answer given up, or a line that may or may not come, is remembered as long.
  void setSendWait(std::chrono::milliseconds wait);

  // Controller commands.
  void Reset() override;
  std::string Version_abfragen() override;
  // The text after the answer's head "@L<axis> ", its ACK included.
  std::string Wert_abfragen(char axis);
  // That text's number (PositionAnswer.h); COMMUNICATION_ERROR when it holds none.
  int Wert_lesen(char axis) override;
  void Ansteuersignale_einstellen(int kind) override;
  void Halb_Vollschrittbetrieb_einstellen(int schrittbetrieb, int ruhestrom) override;
  void Startgeschwindigkeit_einstellen(int hz) override;
  void Endgeschwindigkeit_einstellen(int speedIndex, int hz) override;
  void Rampenlaenge_einstellen(int ms) override;
  void Referenzgeschwindigkeit_einstellen(int hz) override;
  void Referenzoffset_einstellen(char axis, int steps) override;
  void Referenzfahrt_ausfuehren(const std::string& axes) override;
  void Vektorfahrt_ausfuehren(int mode, int speedIndex, int x, int y, int z) override;
  void Achsen_anhalten() override;
  void Achsen_sofort_stoppen() override;
  void bindStopRequest(std::atomic<bool>& bAbbruch) override { stopRequest_.store(&bAbbruch); }
  void Ausgangssignal_setzen(int number, int value) override;
  void Eingang_abfragen(char input);
  bool Eingang_gesetzt(char input) override;
  void Programmdurchlaeufe_hinterlegen(int count) override;

  bool bAppStarted() const { return bAppStarted_.load(); }
  int subtype() const { return subtype_.load(); }

 private:
  struct Link {
    std::shared_ptr<platform::SerialPort> port;
    std::shared_ptr<TzelkoCOM_thread> receiver;
  };
  Link currentLink() const;
  void send(const std::string& command, const ZelkoCommandKind& kind, bool heldByStop);
  // One of the driver's own settings or outputs, answered by ACK; its answer.
  std::string ownSetting(const std::string& command);
  void write(const Link& link, const std::string& command);
  // Milliseconds left until `deadline` on the driver's clock, 0 when it has passed.
  std::chrono::milliseconds timeLeft(std::int64_t deadline) const;
  // Sends the step query and takes its answer, so that the '@' channel is in step for the command
  // after it (ZelkoLineAccount.h); WAIT_TIMEOUT when it is not answered before `deadline` or in
  // its own time.
  void bringInStep(const Link& link, std::int64_t deadline);
  std::string takeNormal(int timeoutMs);
  std::string takePriority(int timeoutMs, const std::string& command);
  void setLastAnswer(const std::string& answer, bool normal);
  // The answer to a setting: ACK, else ACK_ERROR (or 1021 for "E1" BEL when `errorAnswer`).
  void expectAck(const std::string& answer, bool errorAnswer);
  // The answer to a move or homing run. One that is refused gives its final answer up; one that
  // the controller started while it should have recorded it is stopped first (decelerated).
  void expectMotionStart(const std::string& answer);
  // A NAK in program-store mode: the controller runs what it was to record. The motion is
  // stopped at once, decelerated, and its final answer taken, so that whatever follows finds the
  // axes standing (given up when the stop or the end fails); then ACK_ERROR.
  [[noreturn]] void refuseUnrecordedMotion();
  // Bounds the wait for a running motion's final answer: a stop is about to be sent.
  void boundFinalWait();
  // The text of an input's answer after its head "@I<letter> ".
  std::string inputAnswer(char input);

  platform::UiServices& ui_;
  platform::Clock& clock_;

  std::atomic<bool> speichermodus_{false};
  std::atomic<bool> bAppStarted_{false};
  std::atomic<int> subtype_{2};

  mutable std::mutex linkMutex_;
  Link link_;

  std::atomic<std::chrono::milliseconds> stopAnswerLimit_{std::chrono::seconds(5)};
  std::atomic<std::chrono::milliseconds> sendWait_{std::chrono::seconds(2)};
  std::atomic<bool> lastMotionStopped_{false};
  std::atomic<int> rampMs_{0};
  // Checked before a motion command is written; the write gate keeps that check and the write
  // together against a stop's write.
  std::atomic<std::atomic<bool>*> stopRequest_{nullptr};
  std::mutex writeGate_;

  mutable std::mutex textMutex_;
  std::string lastCommand_;
  std::string lastPriorityCommand_;
  std::string lastAnswer_;
  std::string lastNormalAnswer_;
};

}  // namespace machine
