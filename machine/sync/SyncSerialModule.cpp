// The commands that Beryl and Kyro share, over their line: clamps and boxes first, then the
// command and its answer.
#include "SyncSerialModule.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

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
  sendCommand(text, static_cast<char>(terminator & 0xFF));
}

SyncSerialLine::Sent SyncSerialModule::sendCommand(const std::string& text, char end) {
  if (end == kSyncExecute) beforeMotion(storedMove_ || !text.empty());
  // The empty command with the execute byte runs a stored move: a motion like any other, held by a
  // standing stop. After outputs alone it moves nothing, and it goes whatever the stop request.
  const bool runsStoredMove = text.empty() && end == kSyncExecute && storedMove_;
  const SyncSerialLine::Sent sent = line_.send(text, end, runsStoredMove);
  heldBack(sent);
  if (runsStoredMove && sent == SyncSerialLine::Sent::NoPort) throw COMMUNICATION_ERROR;
  if (text.empty() && end == kSyncExecute && sent == SyncSerialLine::Sent::Done) storedMove_ = false;
  motionOwed_ = sent == SyncSerialLine::Sent::Done && end == kSyncExecute && (!text.empty() || runsStoredMove);
  return sent;
}

void SyncSerialModule::heldBack(SyncSerialLine::Sent sent) {
  if (sent != SyncSerialLine::Sent::HeldBack) return;
  // The stop request is used up here, but a move stored at the unit is still there: the next
  // execute, the one of the outputs on the job's way out say, would run it.
  if (storedMove_) storedMoveHeldBack_ = true;
  throw USER_ABORT;
}

void SyncSerialModule::beforeMotion(bool moves) {
  if (storedMoveHeldBack_) {
    // A stop clears what the unit has stored; the unit stands, or runs down from the stop that
    // held the move back, which the stop's hold waits out before this goes.
    // Without a link the command after it does not go either.
    if (line_.send("@S", kSyncCr, false) == SyncSerialLine::Sent::Done) {
      Protokoll_schreiben(std::string(traits_.openCaption) + ": gespeicherte Fahrt verworfen");
      storedMove_ = false;
      storedMoveHeldBack_ = false;
      line_.answer();
    }
  }
  // Moves at speed index 1 must not run at a homing run's reference speed.
  if (moves && slotOneOwed_) Endgeschwindigkeit_einstellen(1, speeds_[1]);
}

std::string SyncSerialModule::Antwort_lesen() { return readAnswer().text; }

SyncLine SyncSerialModule::readAnswer() {
  const bool motion = std::exchange(motionOwed_, false);
  SyncLine line = line_.answer();
  antwort_ = line.text;
  if (motion && line.end == SyncLineEnd::Gone) {
    // The line went before the motion's answer came: nothing says it ran, or ended.
    Protokoll_schreiben(std::string(traits_.openCaption) + ": die Leitung ist weg");
    throw COMMUNICATION_ERROR;
  }
  return line;
}

void SyncSerialModule::Warten_bis_bereit() { line_.waitUntilIdle(); }

void SyncSerialModule::einstellen(const std::string& text) {
  Warten_bis_bereit();
  Befehl_senden(text, kSyncCr);
  Antwort_lesen();
}

void SyncSerialModule::ausgangSchalten(const std::string& text) {
  std::optional<int> failure;
  const auto note = [&failure](int code) {
    if (!failure) failure = code;
  };
  // A unit that still runs drops what it is sent and answers busy: the output goes once more when
  // the unit stands, so that the spindle does not stay on behind a wait that ended too soon.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    try {
      // An identification that went unanswered is not asked again for an output: it goes anyway.
      line_.waitUntilIdle(false);
    } catch (int code) {
      note(code);
    }
    Befehl_senden(text, kSyncCr);
    SyncLine line;
    try {
      line = readAnswer();
    } catch (int code) {
      note(code);
      break;
    }
    if (line.end != SyncLineEnd::Cr || syncLineKind(line) != SyncLineKind::Status || line.status != kSyncEtx) break;
    Protokoll_schreiben(std::string(traits_.openCaption) + ": " + text + " mit besetzt beantwortet");
  }
  if (failure) throw *failure;
}

void SyncSerialModule::Reset_durchfuehren() {
  Befehl_senden("@R", kSyncCr);
  Antwort_lesen();
  line_.markIdle();
  // A reset clears what the unit has stored.
  storedMove_ = false;
  storedMoveHeldBack_ = false;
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
  // The line's end is how its read ended: the CR of an answer as long as the bytes kept is not
  // kept with it.
  if (line.end != SyncLineEnd::Cr) {
    Protokoll_schreiben(std::string(traits_.openCaption) + ": keine Antwort auf @L" + axis);
    throw WAIT_TIMEOUT;
  }
  // A busy or idle byte that came in with the answer belongs to no position.
  std::string text = answer;
  std::erase_if(text, [](char c) { return c == kSyncStx || c == kSyncEtx; });
  if (text.empty() || text.back() != kSyncCr) text += kSyncCr;
  // An answer longer than the bytes kept has lost part of its number.
  const std::optional<int> steps = !line.cut && beginsWith(text, '@', 'L') && text[2] == axis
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
  // Slot 1 at the unit holds the table's speed again once it has gone.
  if (sendSpeed(speedIndex, hz) && speedIndex == 1) slotOneOwed_ = false;
}

bool SyncSerialModule::sendSpeed(int speedIndex, int hz) {
  Warten_bis_bereit();
  if (speedIndex < 0 || speedIndex > traits_.maxSpeedIndex) {
    warnung("unzulässiger Wert für index", "Endgeschwindigkeit_einstellen()");
    return false;
  }
  if (hz > kMaxFrequenz) {
    warnung("unzulässiger Wert für Arbeitsfreq", "Endgeschwindigkeit_einstellen()");
    hz = kMaxFrequenz;
  }
  speeds_[static_cast<std::size_t>(speedIndex)] = hz;
  const bool written = sendCommand("#E" + num(speedIndex) + "," + num(hz), kSyncCr) == SyncSerialLine::Sent::Done;
  Antwort_lesen();
  return written;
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
  beforeMotion(false);
  // The homing runs at the reference speed in slot 1; the working speed is put back afterwards,
  // however the run ends. The table holds the working speed from then on; where the line does not
  // take it back, it goes before the next motion.
  const int arbeitsfreq = speeds_[1];
  const auto putBack = [this, arbeitsfreq] {
    speeds_[1] = arbeitsfreq;
    Endgeschwindigkeit_einstellen(1, arbeitsfreq);
  };
  slotOneOwed_ = true;
  try {
    sendSpeed(1, refFreq_);
    const SyncSerialLine::Sent sent = line_.send("$H" + axes, kSyncExecute, true);
    heldBack(sent);
    if (sent != SyncSerialLine::Sent::Done) throw COMMUNICATION_ERROR;
    motionOwed_ = true;
    Antwort_lesen();
    Warten_bis_bereit();
  } catch (int) {
    try {
      putBack();
    } catch (int) {
    }
    throw;
  }
  putBack();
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
  beforeMotion(true);
  if (terminator == kSyncExecute) {
    const SyncSerialLine::Sent sent = line_.send(text, kSyncExecute, true);
    heldBack(sent);
    // A motion written after the link has gone did not run: it must not pass for done.
    if (sent == SyncSerialLine::Sent::NoPort) throw COMMUNICATION_ERROR;
    motionOwed_ = true;
  } else {
    Befehl_senden(text, terminator);
    storedMove_ = true;
  }
  Antwort_lesen();
}

void SyncSerialModule::Achsen_anhalten() { line_.stop("@B", rampenlaenge_.load()); }

void SyncSerialModule::Achsen_sofort_stoppen() { line_.stop("@S", 0); }

}  // namespace machine
