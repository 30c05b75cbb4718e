// ranvik: the firmware download utility. Creates the download window's model and its Qt view,
// and runs the event loop. It takes no arguments.
#include <QApplication>
#include <cstdio>

#include "ApplicationSetup.h"
#include "DownloadWindow.h"
#include "download/DownloadForm.h"
#include "platform/Clock.h"
#include "platform/qt/QtGuiDispatcher.h"
#include "platform/qt/QtUiServices.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (!downloadqt::setUpApplication(application)) {
    std::fprintf(stderr, "ranvik: Qt-Übersetzungen nicht gefunden, Qt-Dialoge bleiben englisch\n");
  }

  platform::QtUiServices ui;
  platform::QtGuiDispatcher gui;
  download::TForm1 form(download::DownloadFormServices{ui, gui, platform::systemClock()});
  form.FormCreate();

  downloadqt::DownloadWindow window(form);
  ui.setParent(&window);
  window.show();
  QApplication::exec();
  return 0;
}
