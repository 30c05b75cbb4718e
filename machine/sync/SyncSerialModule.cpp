// The commands that Beryl and Kyro share, over their line: clamps and boxes first, then the
// command and its answer.
#include "SyncSerialModule.h"

#include <algorithm>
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

// An axis not to be moved in an absolute move.
constexpr int kNichtBewegen = 99999;
// Longest port text that names a port.
constexpr std::size_t kMaxPortText = 11;

std::string num(int value) { return platform::formatInt(value); }

bool beginsWith(const std::string& text, char a, char b) { return text.size() > 2 && text[0] == a && text[1] == b; }

}  // namespace

SyncSerialModule::SyncSerialModule(SyncModuleTraits traits, platform::UiServices& ui, platform::GuiDispatcher& gui,
                                   platform::Clock& clock)
    : traits_(traits), ui_(ui), gui_(gui), line_(clock, traits.answerBytes, traits.openCaption) {}

SyncSerialModule::~SyncSerialModule() { Trennen(); }

bool SyncSerialModule::Verbinden(const std::string& portText) {
  Trennen();
  const std::string name = portText.substr(0, kMaxPortText);
  const int number = ComNummer(name);
  const std::string device = number > 0 ? platform::comDevicePath(number) : std::string();
  int systemError = 0;
  if (device.empty() || !line_.open(device, systemError)) {
    Protokoll_schreiben(std::string(traits_.openCaption) + ": " + name + " :: Fehler " + num(systemError));
    warnung(name + " kann nicht geöffnet werden!", traits_.openCaption);
    return false;
  }
  return true;
}

void SyncSerialModule::Trennen() { line_.close(); }

bool SyncSerialModule::offen() const { return line_.isOpen(); }

void SyncSerialModule::warnung(const std::string& text, const std::string& caption) {
  gui_.invokeAndWait([&] { ui_.messageBox(text, caption, platform::MsgButtons::Ok, platform::MsgIcon::Warning); });
}

void SyncSerialModule::Befehl_senden(const std::string& text, int terminator) {
  // The command is kept whole however long it is; the terminator byte ends it.
  line_.send(text, static_cast<char>(terminator & 0xFF), false);
}

std::string SyncSerialModule::Antwort_lesen() {
  antwort_ = line_.answer().text;
  return antwort_;
}

void SyncSerialModule::Warten_bis_bereit() { line_.waitUntilIdle(); }

void SyncSerialModule::einstellen(const std::string& text) {
  Warten_bis_bereit();
  Befehl_senden(text, kSyncCr);
  Antwort_lesen();
}

void SyncSerialModule::Reset_durchfuehren() {
  Befehl_senden("@R", kSyncCr);
  Antwort_lesen();
  line_.markIdle();
}

std::optional<std::string> SyncSerialModule::Version_abfragen() {
  SyncLine line;
  try {
    Befehl_senden("@V", kSyncCr);
    line = line_.answer();
  } catch (int) {
    // A line whose bytes never end an answer has identified nothing.
    return std::nullopt;
  }
  antwort_ = line.text;
  const std::string& answer = antwort_;
  // Only an answer the bound did not cut short names the unit.
  if (line.end != SyncLineEnd::Cr && line.end != SyncLineEnd::Silence) return std::nullopt;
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
  if (!line_.isOpen()) throw HANDLE_COM_PORT_ERROR;
  Befehl_senden(std::string("@L") + axis, kSyncCr);
  const SyncLine line = line_.answer();
  antwort_ = line.text;
  const std::string& answer = antwort_;
  if (line.end == SyncLineEnd::WaitOver) {
    // Status lines came and came, and no answer of its own among them.
    Protokoll_schreiben(std::string(traits_.openCaption) + ": keine Antwort auf @L" + axis + " in der Frist");
    throw COMMUNICATION_ERROR;
  }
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
  if (line_.send("$H" + axes, kSyncExecute, true) == SyncSerialLine::Sent::HeldBack) {
    // The run ends as the stop it is, whatever becomes of the working speed.
    try {
      Endgeschwindigkeit_einstellen(1, arbeitsfreq);
    } catch (int) {
    }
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
    if (line_.send(text, kSyncExecute, true) == SyncSerialLine::Sent::HeldBack) throw USER_ABORT;
  } else {
    Befehl_senden(text, terminator);
  }
  Antwort_lesen();
}

void SyncSerialModule::stoppen(const char* command) { line_.stop(command); }

void SyncSerialModule::Achsen_anhalten() { stoppen("@B"); }

void SyncSerialModule::Achsen_sofort_stoppen() { stoppen("@S"); }

}  // namespace machine
