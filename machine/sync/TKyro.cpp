// Kyro's u axis mode, homing speed and outputs.
#include "TKyro.h"

namespace machine {

void TKyro::U_Achse_einstellen(int mode) {
  // The raw mode is stored, but any nonzero mode sends "U1".
  uBetrieb_ = mode;
  einstellen(mode != 0 ? "U1" : "U0");
}

void TKyro::Referenzgeschwindigkeit_einstellen(int hz) {
  if (hz > kMaxFrequenz) {
    warnung("unzulässiger Wert für RefFreq", "Referenzgeschwindigkeit_einstellen()");
    hz = kMaxFrequenz;
  }
  // Only the clamped value is stored; unlike Beryl's, no command is sent here.
  setReferenzgeschwindigkeit(hz);
}

void TKyro::Ausgangssignal_setzen(int number, int value) {
  const char* output = nullptr;
  // Numbers 12 and 13 switch the same outputs as 1 and 2, so number 13 with value 5 sends "A2,1".
  // Any other number warns and sends nothing.
  switch (number) {
    case 1:
    case 12:
      output = "A1,";
      break;
    case 2:
    case 13:
      output = "A2,";
      break;
    case 3:
      output = "A3,";
      break;
    case 4:
      output = "A4,";
      break;
    default:
      Warten_bis_bereit();
      warnung("Ausgangssignal_setzen()", "F E H L E R");
      return;
  }
  ausgangSchalten(std::string(output) + (value != 0 ? "1" : "0"));
}

}  // namespace machine
