// The set-up of ranvik's Qt application.
#include "ApplicationSetup.h"

#include <QApplication>
#include <clocale>

#include "download/DownloadForm.h"
#include "platform/qt/QtGerman.h"

namespace downloadqt {

bool setUpApplication(QApplication& application) {
  QApplication::setApplicationName(QString::fromUtf8(download::kApplicationTitle));
  // Qt sets the process locale from the desktop; numbers keep their '.'.
  std::setlocale(LC_NUMERIC, "C");
  // The folder chooser and the boxes speak German, as veltris's do; the status line stays English.
  return platform::installGermanQtTexts(application);
}

}  // namespace downloadqt
