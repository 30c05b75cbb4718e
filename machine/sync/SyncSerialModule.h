// The transfer and the shared commands of the synchronous serial interface modules (Beryl,
// controller type 2, and Kyro, type 3): a command is the text and one terminator byte (CR stores
// or sets, 0x01 executes); an answer ends at CR, after one second without a byte, or after a bound
// of a few seconds in all; ETX in an answer means busy, STX idle. Values out of range are clamped
// or skipped after a warning box; a position that cannot be read, a line whose bytes never end an
// answer (COMMUNICATION_ERROR), and a move or homing run that a standing stop request keeps from
// being sent (USER_ABORT) are thrown as failure codes.
//
// Every command is owed one answer, and the module answers in the order the commands came. The
// driver counts what it has written and what it has read off the line, so that each command gets
// its own answer whoever reads it: a stop from another thread is written at once, and its answer
// is read in its turn, by the stop itself when nobody else reads, else by the thread that reads.
//
// Thread context: every operation runs on the thread that calls it (a worker during runs, homing
// and jogging; the GUI thread for the connection step) and blocks until its answer has come or
// the silence or the bound has run out; it never processes GUI events. The two stop operations may
// come from the GUI thread while a worker waits: they send at once, release a wait for idle and
// never throw. Boxes are shown on the GUI thread while the caller waits. Verbinden and Trennen run
// on the GUI thread while no other operation runs. The UI services, the dispatcher and the clock
// must outlive the object.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "machine/SyncSerialBackend.h"
#include "platform/Clock.h"
#include "platform/GuiDispatcher.h"
#include "platform/SerialPort.h"
#include "platform/UiServices.h"

namespace machine {

inline constexpr char kSyncStx = 0x02;      // idle
inline constexpr char kSyncEtx = 0x03;      // busy
inline constexpr char kSyncCr = 0x0D;       // end of an answer, terminator of settings
inline constexpr char kSyncExecute = 0x01;  // terminator that makes the module execute

// What tells the two modules apart.
struct SyncModuleTraits {
  const char* modelString;  // the identification that "@V" must answer
  const char* openCaption;  // caption of the box when the port cannot be opened
  int maxSpeedIndex;        // highest index of the speed table
  std::size_t answerBytes;  // longest answer kept
};

class SyncSerialModule : public SyncSerialBackend {
 public:
  static constexpr int kBaudrate = 19200;
  static constexpr int kMaxFrequenz = 5000;
  static constexpr int kMaxRampenlaenge = 60000;
  // One second without a byte ends an answer.
  static constexpr std::int64_t kStilleMs = 1000;
  // Bytes that have not ended an answer by then never will: a loose cable, a wrong baud rate.
  static constexpr std::int64_t kAntwortGrenzeMs = 3000;
  // At most this much waiting input is discarded when the port is opened.
  static constexpr std::size_t kMaxDrainBytes = 512;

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

  // Transfer. Antwort_lesen gives the answer of the caller's last command (the answers of other
  // commands before it are read off the line in their turn); once that was given, the next answer
  // on the line. It throws COMMUNICATION_ERROR when bytes keep coming without ending an answer.
  // Warten_bis_bereit reads while the module reports busy; a stop made since the last command ends
  // it at once.
  void Befehl_senden(const std::string& text, int terminator) override;
  std::string Antwort_lesen() override;
  void Warten_bis_bereit() override;

  // Commands of both modules.
  void Reset_durchfuehren() override;
  // The model string and what follows it; nullopt when the unit does not identify as this model,
  // also when its answer never ends.
  std::optional<std::string> Version_abfragen() override;
  // The axis position in steps. Throws HANDLE_COM_PORT_ERROR without a port, WAIT_TIMEOUT when
  // no answer ends within its second of silence, COMMUNICATION_ERROR for an answer that is no
  // position of that axis.
  int Wert_abfragen(char axis) override;
  void Startgeschwindigkeit_einstellen(int hz) override;
  void Endgeschwindigkeit_einstellen(int speedIndex, int hz) override;
  void Rampenlaenge_einstellen(int ms) override;
  void Referenzfahrt_ausfuehren(const std::string& axes) override;
  void Vektorfahrt_ausfuehren(int mode, int speedIndex, int x, int y, int z, int terminator) override;
  void Achsen_anhalten() override;
  void Achsen_sofort_stoppen() override;
  void bindStopRequest(std::atomic<bool>& bAbbruch) override { stopRequest_.store(&bAbbruch); }

  // The state the module reported and the values last sent.
  bool busy() const { return busy_.load(); }
  const std::string& letzteAntwort() const { return antwort_; }
  int startfrequenz() const { return startfreq_; }
  int geschwindigkeit(int index) const;
  int rampenlaenge() const { return rampenlaenge_; }
  int referenzgeschwindigkeit() const { return refFreq_; }

 protected:
  // A warning box with the given caption, on the GUI thread; returns when it was closed.
  void warnung(const std::string& text, const std::string& caption);
  // Sends a setting and reads its answer, after waiting until the module is idle.
  void einstellen(const std::string& text);
  void setReferenzgeschwindigkeit(int hz) { refFreq_ = hz; }
  const SyncModuleTraits& traits() const { return traits_; }

 private:
  // How a command is written: one of the caller's own (its answer is the caller's), an executed
  // move or homing run (also held back while a stop request stands), or a stop.
  enum class Art { Befehl, Bewegung, Anhalt };
  // How the read of one answer ended.
  enum class Ende { Cr, Stille, Grenze, Angehalten, Weg };
  struct Gelesen {
    std::string text;
    Ende ende = Ende::Weg;
  };

  void stoppen(const char* command);
  // Writes the bytes and counts the answer they are owed; the number of the command, or nullopt
  // when a `Bewegung` was held back by a standing stop request (the request cleared). Input that
  // waits is discarded first when `purge` and no answer is owed (never the output queue).
  std::optional<std::uint64_t> schreiben(const std::string& bytes, Art art, bool purge);
  // Reads one answer off the line; with `unterbrechbar`, a stop made since `stops` ends the read.
  // The caller holds readMutex_.
  Gelesen einlesen(bool unterbrechbar, std::uint64_t stops);
  // Files what einlesen read: the answer of the oldest command that is owed one, or none (the idle
  // byte that ends a motion comes unasked). A read that found silence or the bound gives up the
  // answers owed for the commands written before it began (`geschriebenVorher`).
  void ablegen(const Gelesen& gelesen, std::uint64_t geschriebenVorher);
  // Reads and files the next answer; COMMUNICATION_ERROR when its bytes never ended.
  Gelesen naechsteAntwort(bool unterbrechbar, std::uint64_t stops);
  // Reads and files answers until the one of command `nummer` is in, or given up.
  void lesenBis(std::uint64_t nummer);
  std::uint64_t geschrieben() const;

  SyncModuleTraits traits_;
  platform::UiServices& ui_;
  platform::GuiDispatcher& gui_;
  platform::Clock& clock_;
  std::unique_ptr<platform::SerialPort> port_;
  // Writes come from the calling thread and from a stop on the GUI thread.
  std::mutex writeMutex_;
  // Held while answers are read off the line; a stop that finds it taken leaves its answer to that
  // reader.
  std::mutex readMutex_;
  // The count of commands written and answers read, behind its own lock (taken briefly by writer
  // and reader alike).
  mutable std::mutex lineMutex_;
  std::uint64_t geschrieben_ = 0;  // commands written since the port was opened
  std::uint64_t gelesen_ = 0;      // answers read off the line or given up, oldest first
  // Per command still owed an answer: whether that answer must begin with '@' (a query), so that an
  // idle byte coming unasked is never taken for it.
  std::deque<bool> abfrage_;
  std::uint64_t eigenerBefehl_ = 0;           // the caller's last command
  bool eigeneOffen_ = false;                  // its answer has not been given to the caller yet
  std::optional<std::string> eigeneAntwort_;  // that answer, once read off the line
  std::atomic<bool> busy_{false};
  // Counts stops, so that a wait for idle ends at a stop even if a late ETX comes after it.
  std::atomic<std::uint64_t> stops_{0};
  // The stop count when the last command was sent; both are changed under the write lock, so that
  // a stop counts for the commands written after it and not for those before.
  std::atomic<std::uint64_t> stopsAtCommand_{0};
  // Checked under the write lock before a motion is written, against a stop written meanwhile.
  std::atomic<std::atomic<bool>*> stopRequest_{nullptr};
  std::string antwort_;
  int startfreq_ = 0;
  std::array<int, 101> speeds_{};
  int rampenlaenge_ = 0;
  int refFreq_ = 0;
};

}  // namespace machine
