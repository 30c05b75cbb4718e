// The shared commands of the synchronous serial interface modules (Beryl, controller type 2, and
// Kyro, type 3) over their line (SyncSerialLine): a command is the text and one terminator byte
// (CR stores or sets, 0x01 executes); an answer ends at CR, after one second without a byte, or at
// the bound of a few seconds for bytes that never end it; ETX in an answer means busy, STX idle.
// Values out of range are clamped or skipped after a warning box. Thrown as failure codes: a
// position that cannot be read, a line whose bytes never end an answer or that cannot be brought
// back in step after a stop or a lost answer, a motion whose line went before it ended or that is
// written after the link has gone (COMMUNICATION_ERROR), and a move, homing run or run of a stored
// move that a standing stop request keeps from being sent (USER_ABORT). After a decelerated stop
// nothing but a stop goes to the module until it has run down over the ramp last sent.
//
// Thread context: every operation runs on the thread that calls it (a worker during runs, homing
// and jogging; the GUI thread for the connection step) and blocks until its answer has come or
// its wait has run out (a command after a decelerated stop also until the unit has run down); it
// never processes GUI events. The two stop operations may come from the GUI thread while a worker
// waits: they send at once, release a wait for idle and never throw.
// Trennen may come from any thread: an operation under way ends as on a line that has gone. Boxes
// are shown on the GUI thread while the caller waits. The UI services, the dispatcher and the
// clock must outlive the object.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

#include "machine/SyncSerialBackend.h"
#include "machine/sync/SyncSerialLine.h"
#include "platform/Clock.h"
#include "platform/GuiDispatcher.h"
#include "platform/UiServices.h"

namespace machine {

// What tells the two modules apart.
struct SyncModuleTraits {
  const char* modelString;  // the identification that "@V" must answer
  const char* openCaption;  // caption of the box when the port cannot be opened
  int maxSpeedIndex;        // highest index of the speed table
  std::size_t answerBytes;  // longest answer kept
};

class SyncSerialModule : public SyncSerialBackend {
 public:
  static constexpr int kMaxFrequenz = 5000;
  static constexpr int kMaxRampenlaenge = 60000;

  SyncSerialModule(SyncModuleTraits traits, platform::UiServices& ui, platform::GuiDispatcher& gui,
                   platform::Clock& clock);
  ~SyncSerialModule() override;
  SyncSerialModule(const SyncSerialModule&) = delete;
  SyncSerialModule& operator=(const SyncSerialModule&) = delete;

  // Link.
  void OnDestroy() override { Trennen(); }
  // Opens the port of a text such as "COM3" at 19200 baud and discards what waits on it. False,
  // after a box naming the port, when it cannot be opened.
  bool Verbinden(const std::string& portText) override;
  void Trennen() override;
  bool offen() const;

  // Transfer. Befehl_senden sends the text and the terminator byte; the empty command ended by the
  // execute byte runs the moves stored before it, and while one is stored a standing stop request
  // keeps it off the line (USER_ABORT), as the link having gone does (COMMUNICATION_ERROR). A
  // stored move whose execute a stop kept off the line never runs: before the next command that
  // executes or stores a move, an immediate stop ("@S") clears it at the unit. Before a move, a
  // working speed that a homing run could not put back into slot 1 goes first.
  // Antwort_lesen gives the answer of the caller's last command; once that was given, the next
  // line. It throws COMMUNICATION_ERROR when bytes keep coming without ending an answer, and when
  // the line went before a motion's answer came. Warten_bis_bereit reads while the module reports
  // busy; a stop made since the last command ends it at once; the line going ends it with
  // COMMUNICATION_ERROR.
  void Befehl_senden(const std::string& text, int terminator) override;
  std::string Antwort_lesen() override;
  void Warten_bis_bereit() override;

  // Commands of both modules.
  void Reset_durchfuehren() override;
  // The model string and what follows it; nullopt when the unit does not identify as this model,
  // also when no answer of its own comes within the bound, whatever lines come meanwhile.
  std::optional<std::string> Version_abfragen() override;
  // The axis position in steps. Throws HANDLE_COM_PORT_ERROR without a port, WAIT_TIMEOUT when
  // no answer ends within its second of silence, COMMUNICATION_ERROR for an answer that is no
  // position of that axis, for one longer than the bytes kept (31 on a Beryl, 255 on a Kyro, its
  // CR not counted) and when status lines alone come until the bound.
  int Wert_abfragen(char axis) override;
  void Startgeschwindigkeit_einstellen(int hz) override;
  void Endgeschwindigkeit_einstellen(int speedIndex, int hz) override;
  void Rampenlaenge_einstellen(int ms) override;
  // The homing run at the reference speed in slot 1. The working speed goes back into slot 1
  // however the run ends; where the line does not take it, the table holds it all the same and it
  // goes before the next move.
  void Referenzfahrt_ausfuehren(const std::string& axes) override;
  void Vektorfahrt_ausfuehren(int mode, int speedIndex, int x, int y, int z, int terminator) override;
  void Achsen_anhalten() override;
  void Achsen_sofort_stoppen() override;
  void bindStopRequest(std::atomic<bool>& bAbbruch) override { line_.bindStopRequest(bAbbruch); }

  // The state the module reported and the values last sent.
  bool busy() const { return line_.busy(); }
  const std::string& letzteAntwort() const { return antwort_; }
  int startfrequenz() const { return startfreq_; }
  int geschwindigkeit(int index) const;
  int rampenlaenge() const { return rampenlaenge_.load(); }
  int referenzgeschwindigkeit() const { return refFreq_; }

 protected:
  // A warning box with the given caption, on the GUI thread; returns when it was closed.
  void warnung(const std::string& text, const std::string& caption);
  // Sends a setting and reads its answer, after waiting until the module is idle.
  void einstellen(const std::string& text);
  // Sends an output command and reads its answer, after waiting until the module is idle. The
  // command goes out even when that wait fails (the unit no longer answers, say), so that the
  // spindle can always be switched off; the failure is thrown once it has gone. Answered busy (the
  // unit ran and dropped it), it goes once more when the unit stands.
  void ausgangSchalten(const std::string& text);
  void setReferenzgeschwindigkeit(int hz) { refFreq_ = hz; }
  const SyncModuleTraits& traits() const { return traits_; }

 private:
  // Befehl_senden, giving what became of the command.
  SyncSerialLine::Sent sendCommand(const std::string& text, char end);
  // The answer as Antwort_lesen reads it, with how its read ended.
  SyncLine readAnswer();
  // A command a stop kept off the line: USER_ABORT, noting a stored move left at the unit.
  void heldBack(SyncSerialLine::Sent sent);
  // Before a command that executes or stores a move: the stored move a stop held back is cleared
  // at the unit, and with `moves` the working speed owed to slot 1 goes.
  void beforeMotion(bool moves);
  // Endgeschwindigkeit_einstellen without what it means for slot 1; whether the setting went.
  bool sendSpeed(int speedIndex, int hz);

  SyncModuleTraits traits_;
  platform::UiServices& ui_;
  platform::GuiDispatcher& gui_;
  SyncSerialLine line_;
  std::string antwort_;
  int startfreq_ = 0;
  std::array<int, 101> speeds_{};
  // Read by a stop from the GUI thread.
  std::atomic<int> rampenlaenge_{0};
  int refFreq_ = 0;
  // A move stored by CR that the next empty command with the execute byte runs.
  bool storedMove_ = false;
  // The execute of the stored move was held back by a stop: it waits at the unit to be cleared.
  bool storedMoveHeldBack_ = false;
  // Slot 1 at the unit may still hold a homing run's reference speed.
  bool slotOneOwed_ = false;
  // The last command written may start a motion: its answer not coming is a failure.
  bool motionOwed_ = false;
};

}  // namespace machine
