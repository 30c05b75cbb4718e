// The synchronous transfer (command and terminator out, answer in until CR, a second of silence
// or the bound; each answer given to the command it belongs to) and the commands that Beryl and
// Kyro share.
#include "SyncSerialModule.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>

#include "machine/FailureCodes.h"
#include "machine/PositionAnswer.h"
#include "machine/TextConvert.h"
#include "machine/TraceLog.h"
#include "platform/NumberFormat.h"
#include "platform/SerialPortNames.h"

namespace machine {

namespace {

constexpr auto kWriteTimeout = std::chrono::milliseconds(1000);
// How often a wait for idle looks whether a stop has ended it.
constexpr std::int64_t kStopBlickMs = 20;
// How long the drain at connect waits for further input before it counts the line as quiet.
constexpr auto kDrainQuiet = std::chrono::milliseconds(20);
// An axis not to be moved in an absolute move.
constexpr int kNichtBewegen = 99999;
// Longest port text that names a port.
constexpr std::size_t kMaxPortText = 11;

std::string num(int value) { return platform::formatInt(value); }

bool beginsWith(const std::string& text, char a, char b) { return text.size() > 2 && text[0] == a && text[1] == b; }

// Only busy, idle and CR: what the module says unasked when a motion ends, and what it answers to
// settings, moves and stops; never the answer to a query.
bool nurStatus(const std::string& answer) {
  return std::all_of(answer.begin(), answer.end(),
                     [](char c) { return c == kSyncStx || c == kSyncEtx || c == kSyncCr; });
}

// The position and version queries are answered with their own text, beginning with '@'.
bool istAbfrage(const std::string& bytes) {
  return bytes.size() > 1 && bytes[0] == '@' && (bytes[1] == 'L' || bytes[1] == 'V');
}

}  // namespace

SyncSerialModule::SyncSerialModule(SyncModuleTraits traits, platform::UiServices& ui, platform::GuiDispatcher& gui,
                                   platform::Clock& clock)
    : traits_(traits), ui_(ui), gui_(gui), clock_(clock) {}

SyncSerialModule::~SyncSerialModule() { Trennen(); }

bool SyncSerialModule::Verbinden(const std::string& portText) {
  Trennen();
  const std::string name = portText.substr(0, kMaxPortText);
  const int number = ComNummer(name);
  const std::string device = number > 0 ? platform::comDevicePath(number) : std::string();
  platform::SerialOpenResult opened;
  if (!device.empty()) opened = platform::SerialPort::open(device, kBaudrate, platform::ModemLines::Off);
  if (!opened.port) {
    Protokoll_schreiben(std::string(traits_.openCaption) + ": " + name + " :: Fehler " + num(opened.systemError));
    warnung(name + " kann nicht geöffnet werden!", traits_.openCaption);
    return false;
  }
  port_ = std::move(opened.port);
  busy_ = false;
  {
    std::lock_guard line(lineMutex_);
    geschrieben_ = gelesen_ = 0;
    abfrage_.clear();
    eigeneOffen_ = false;
    eigeneAntwort_.reset();
  }
  // What the unit sent before is discarded. A line that keeps sending cannot hold the connection
  // step: the drain stops after a bounded amount.
  std::size_t drained = 0;
  while (drained < kMaxDrainBytes) {
    std::string got;
    if (port_->readAvailable(got, kMaxDrainBytes - drained, kDrainQuiet) != platform::SerialWait::Data) break;
    drained += got.size();
  }
  return true;
}

void SyncSerialModule::Trennen() {
  port_.reset();
  busy_ = false;
}

bool SyncSerialModule::offen() const { return port_ != nullptr; }

void SyncSerialModule::warnung(const std::string& text, const std::string& caption) {
  gui_.invokeAndWait([&] { ui_.messageBox(text, caption, platform::MsgButtons::Ok, platform::MsgIcon::Warning); });
}

std::optional<std::uint64_t> SyncSerialModule::schreiben(const std::string& bytes, Art art, bool purge) {
  std::lock_guard lock(writeMutex_);
  // A stop sets its request before its own command is written under this lock: a motion that
  // finds it here would otherwise follow the stop onto the line and run its full length.
  if (std::atomic<bool>* stop = stopRequest_.load(); art == Art::Bewegung && stop != nullptr && stop->exchange(false)) {
    Protokoll_schreiben(std::string(traits_.openCaption) + ": nach dem Anhalten nicht gesendet: " + bytes);
    return std::nullopt;
  }
  std::uint64_t nummer = 0;
  {
    std::lock_guard line(lineMutex_);
    // Only stale input is discarded: an answer still owed to a command is no stale input, and
    // what is in the output queue may be a stop of another thread that the line has not yet
    // carried to the unit.
    if (purge && gelesen_ == geschrieben_) port_->purgeInput();
    // Counted before the bytes go out: the answer may be read by another thread the moment after.
    nummer = ++geschrieben_;
    abfrage_.push_back(istAbfrage(bytes));
    if (art != Art::Anhalt) {
      eigenerBefehl_ = nummer;
      eigeneOffen_ = true;
      eigeneAntwort_.reset();
    }
  }
  // A wait for idle after an own command ends at a stop written from now on, and only at one.
  if (art != Art::Anhalt) stopsAtCommand_.store(stops_.load());
  if (port_->write(bytes, kWriteTimeout) != platform::SerialWrite::Done)
    Protokoll_schreiben(std::string(traits_.openCaption) + ": Befehl nicht gesendet: " + bytes);
  if (art == Art::Anhalt) stops_.fetch_add(1);
  return nummer;
}

void SyncSerialModule::Befehl_senden(const std::string& text, int terminator) {
  if (!port_) return;
  // The command is kept whole however long it is; the terminator byte ends it.
  schreiben(text + static_cast<char>(terminator & 0xFF), Art::Befehl, true);
}

std::uint64_t SyncSerialModule::geschrieben() const {
  std::lock_guard line(lineMutex_);
  return geschrieben_;
}

SyncSerialModule::Gelesen SyncSerialModule::einlesen(bool unterbrechbar, std::uint64_t stops) {
  Gelesen gelesen;
  if (!port_) return gelesen;
  const std::int64_t beginn = clock_.nowMillis();
  std::int64_t letztes = beginn;
  bool bytes = false;
  for (;;) {
    if (unterbrechbar && stops_.load() != stops) {
      gelesen.ende = Ende::Angehalten;
      return gelesen;
    }
    const std::int64_t jetzt = clock_.nowMillis();
    // Bytes that keep coming without CR are no answer, however the silence between them runs.
    const std::int64_t frist = kAntwortGrenzeMs - (jetzt - beginn);
    if (bytes && frist <= 0) {
      gelesen.ende = Ende::Grenze;
      return gelesen;
    }
    const std::int64_t still = kStilleMs - (jetzt - letztes);
    if (still <= 0) {
      gelesen.ende = Ende::Stille;
      return gelesen;
    }
    std::int64_t warten = still;
    if (bytes) warten = std::min(warten, frist);
    if (unterbrechbar) warten = std::min(warten, kStopBlickMs);
    std::string got;
    const auto result = port_->readAvailable(got, 1, std::chrono::milliseconds(warten));
    if (result == platform::SerialWait::TimedOut) continue;
    if (result != platform::SerialWait::Data) {
      // The line has gone: no idle byte will ever come.
      busy_ = false;
      return gelesen;
    }
    bytes = true;
    const char c = got.front();
    if (c == kSyncStx) busy_ = false;
    if (c == kSyncEtx) busy_ = true;
    if (gelesen.text.size() + 1 < traits_.answerBytes) gelesen.text += c;
    letztes = clock_.nowMillis();
    if (c == kSyncCr) {
      gelesen.ende = Ende::Cr;
      return gelesen;
    }
  }
}

void SyncSerialModule::ablegen(const Gelesen& gelesen, std::uint64_t geschriebenVorher) {
  std::lock_guard line(lineMutex_);
  const auto geben = [&](const std::string& antwort) {
    ++gelesen_;
    abfrage_.pop_front();
    if (gelesen_ == eigenerBefehl_ && eigeneOffen_) eigeneAntwort_ = antwort;
  };
  const auto aufgeben = [&](std::uint64_t bis) {
    while (gelesen_ < std::min(bis, geschrieben_)) geben(std::string());
  };
  switch (gelesen.ende) {
    case Ende::Cr:
    case Ende::Stille:
      // An answer without CR that silence ended is still the answer it was (today's handling).
      if (!gelesen.text.empty() && gelesen_ < geschrieben_ && !(abfrage_.front() && nurStatus(gelesen.text)))
        geben(gelesen.text);
      // A second without a byte: nothing owed for what was written before it will come any more.
      if (gelesen.ende == Ende::Stille) aufgeben(geschriebenVorher);
      break;
    case Ende::Grenze:
      aufgeben(geschriebenVorher);
      break;
    case Ende::Weg:
      aufgeben(geschrieben_);
      break;
    case Ende::Angehalten:
      // What came of the answer under way is left; its rest is read in its turn.
      break;
  }
}

SyncSerialModule::Gelesen SyncSerialModule::naechsteAntwort(bool unterbrechbar, std::uint64_t stops) {
  const std::uint64_t vorher = geschrieben();
  Gelesen gelesen = einlesen(unterbrechbar, stops);
  ablegen(gelesen, vorher);
  if (gelesen.ende == Ende::Grenze) {
    Protokoll_schreiben(std::string(traits_.openCaption) + ": Antwort ohne Ende");
    throw COMMUNICATION_ERROR;
  }
  return gelesen;
}

void SyncSerialModule::lesenBis(std::uint64_t nummer) {
  for (;;) {
    {
      std::lock_guard line(lineMutex_);
      if (gelesen_ >= nummer) return;
    }
    naechsteAntwort(false, 0);
  }
}

std::string SyncSerialModule::Antwort_lesen() {
  std::lock_guard reading(readMutex_);
  if (!port_) {
    // Nothing can come: a wait for idle must not go on for ever.
    busy_ = false;
    antwort_.clear();
    return antwort_;
  }
  std::uint64_t eigener = 0;
  {
    std::lock_guard line(lineMutex_);
    if (eigeneOffen_) eigener = eigenerBefehl_;
  }
  if (eigener != 0) {
    // The answers owed before it are read in their turn, and those another thread read are kept.
    try {
      lesenBis(eigener);
    } catch (int) {
      std::lock_guard line(lineMutex_);
      eigeneOffen_ = false;
      eigeneAntwort_.reset();
      throw;
    }
    std::lock_guard line(lineMutex_);
    antwort_ = eigeneAntwort_.value_or(std::string());
    eigeneOffen_ = false;
    eigeneAntwort_.reset();
    return antwort_;
  }
  antwort_ = naechsteAntwort(false, 0).text;
  return antwort_;
}

void SyncSerialModule::Warten_bis_bereit() {
  // A stop releases the wait even when an ETX read after it set the flag again: one written since
  // the last command, so that a stop that came while that command's answer was read counts. Its
  // own answer is read in its turn, before the answer of the next command.
  const std::uint64_t stops = stopsAtCommand_.load();
  while (busy_.load() && stops_.load() == stops) {
    std::lock_guard reading(readMutex_);
    if (!port_) {
      busy_ = false;
      break;
    }
    naechsteAntwort(true, stops);
  }
  if (stops_.load() != stops) busy_ = false;
}

void SyncSerialModule::einstellen(const std::string& text) {
  Warten_bis_bereit();
  Befehl_senden(text, kSyncCr);
  Antwort_lesen();
}

void SyncSerialModule::Reset_durchfuehren() {
  Befehl_senden("@R", kSyncCr);
  Antwort_lesen();
  busy_ = false;
}

std::optional<std::string> SyncSerialModule::Version_abfragen() {
  Befehl_senden("@V", kSyncCr);
  std::string answer;
  try {
    answer = Antwort_lesen();
  } catch (int) {
    // A line whose bytes never end an answer has identified nothing.
    return std::nullopt;
  }
  if (!beginsWith(answer, '@', 'V')) return std::nullopt;
  const std::string model = traits_.modelString;
  if (answer.compare(3, model.size(), model) != 0) return std::nullopt;
  const std::size_t end = answer.find(kSyncCr, 3);
  std::string text = answer.substr(3, end == std::string::npos ? std::string::npos : end - 3);
  // Status bytes are no part of the name.
  std::erase_if(text, [](char c) { return c == kSyncStx || c == kSyncEtx; });
  return text;
}

int SyncSerialModule::Wert_abfragen(char axis) {
  // A position that cannot be read is no position: taken for 0, it would make the next relative
  // move miss its lift or overshoot.
  if (!port_) throw HANDLE_COM_PORT_ERROR;
  Befehl_senden(std::string("@L") + axis, kSyncCr);
  const std::string answer = Antwort_lesen();
  if (answer.empty() || answer.back() != kSyncCr) {
    Protokoll_schreiben(std::string(traits_.openCaption) + ": keine Antwort auf @L" + axis);
    throw WAIT_TIMEOUT;
  }
  // A busy or idle byte that came in with the answer belongs to no position.
  std::string text = answer;
  std::erase_if(text, [](char c) { return c == kSyncStx || c == kSyncEtx; });
  const std::optional<int> steps = beginsWith(text, '@', 'L') && text[2] == axis
                                       ? positionswert(std::string_view(text).substr(3), kSyncCr)
                                       : std::nullopt;
  if (!steps) {
    Protokoll_schreiben(std::string(traits_.openCaption) + ": keine Position in der Antwort " + answer);
    throw COMMUNICATION_ERROR;
  }
  return *steps;
}

void SyncSerialModule::Startgeschwindigkeit_einstellen(int hz) {
  Warten_bis_bereit();
  if (hz > kMaxFrequenz) {
    warnung("unzulässiger Wert für Startfreq", "Startgeschwindigkeit_einstellen()");
    hz = kMaxFrequenz;
  }
  startfreq_ = hz;
  Befehl_senden("#S" + num(hz), kSyncCr);
  Antwort_lesen();
}

void SyncSerialModule::Endgeschwindigkeit_einstellen(int speedIndex, int hz) {
  Warten_bis_bereit();
  if (speedIndex < 0 || speedIndex > traits_.maxSpeedIndex) {
    warnung("unzulässiger Wert für index", "Endgeschwindigkeit_einstellen()");
    return;
  }
  if (hz > kMaxFrequenz) {
    warnung("unzulässiger Wert für Arbeitsfreq", "Endgeschwindigkeit_einstellen()");
    hz = kMaxFrequenz;
  }
  speeds_[static_cast<std::size_t>(speedIndex)] = hz;
  Befehl_senden("#E" + num(speedIndex) + "," + num(hz), kSyncCr);
  Antwort_lesen();
}

int SyncSerialModule::geschwindigkeit(int index) const {
  if (index < 0 || index > traits_.maxSpeedIndex) return 0;
  return speeds_[static_cast<std::size_t>(index)];
}

void SyncSerialModule::Rampenlaenge_einstellen(int ms) {
  Warten_bis_bereit();
  if (ms > kMaxRampenlaenge) {
    warnung("unzulässiger Wert für Rampenlaenge", "Rampenlaenge_einstellen()");
    ms = kMaxRampenlaenge;
  }
  rampenlaenge_ = ms;
  Befehl_senden("#R" + num(ms), kSyncCr);
  Antwort_lesen();
}

void SyncSerialModule::Referenzfahrt_ausfuehren(const std::string& axes) {
  Warten_bis_bereit();
  // The homing runs at the reference speed in slot 1; the working speed is put back afterwards.
  const int arbeitsfreq = speeds_[1];
  Endgeschwindigkeit_einstellen(1, refFreq_);
  if (port_ && !schreiben("$H" + axes + kSyncExecute, Art::Bewegung, true)) {
    Endgeschwindigkeit_einstellen(1, arbeitsfreq);
    throw USER_ABORT;
  }
  Antwort_lesen();
  Warten_bis_bereit();
  Endgeschwindigkeit_einstellen(1, arbeitsfreq);
}

void SyncSerialModule::Vektorfahrt_ausfuehren(int mode, int speedIndex, int x, int y, int z, int terminator) {
  Warten_bis_bereit();
  if (speedIndex < 0 || speedIndex > traits_.maxSpeedIndex) {
    warnung("unzulässiger Wert für index", "Vektorfahrt_ausfuehren()");
    return;
  }
  const bool relativ = mode != 0;
  if (relativ && x == 0 && y == 0 && z == 0) return;
  std::string text = "L" + num(speedIndex);
  const auto achse = [&](char lower, char upper, int value) {
    if (relativ ? value != 0 : value != kNichtBewegen)
      text += std::string(",") + (relativ ? lower : upper) + num(value);
  };
  achse('x', 'X', x);
  achse('y', 'Y', y);
  achse('z', 'Z', z);
  if (terminator == kSyncExecute) {
    if (port_ && !schreiben(text + kSyncExecute, Art::Bewegung, true)) throw USER_ABORT;
  } else {
    Befehl_senden(text, terminator);
  }
  Antwort_lesen();
}

void SyncSerialModule::stoppen(const char* command) {
  if (!port_) {
    busy_ = false;
    return;
  }
  // The stop goes out at once. Its answer is read in its turn by whoever reads next: a thread that
  // reads now, or one that still owes itself an answer written before the stop. Only when neither
  // is there does the stop read its answer itself; then, too, stale input may be discarded, since
  // nobody is in the middle of an answer.
  std::unique_lock reading(readMutex_, std::try_to_lock);
  const std::optional<std::uint64_t> nummer =
      schreiben(std::string(command) + kSyncCr, Art::Anhalt, reading.owns_lock());
  busy_ = false;
  bool selbst = false;
  if (reading.owns_lock() && nummer) {
    std::lock_guard line(lineMutex_);
    selbst = gelesen_ + 1 == *nummer;
  }
  if (selbst) {
    try {
      lesenBis(*nummer);
    } catch (int) {
      // A line that never ends an answer: the stop went out, and the next command reports it.
    }
    busy_ = false;
  }
}

void SyncSerialModule::Achsen_anhalten() { stoppen("@B"); }

void SyncSerialModule::Achsen_sofort_stoppen() { stoppen("@S"); }

}  // namespace machine
