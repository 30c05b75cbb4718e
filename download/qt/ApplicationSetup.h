// The set-up of ranvik's Qt application, shared by its main and its tests: the application name,
// numbers with '.', and Qt's own dialogs and buttons in German.
//
// Thread context: GUI thread, once the application object exists and before the first window is
// built.
#pragma once

class QApplication;

namespace downloadqt {

// Sets the application up; false when Qt's German translations are not installed (Qt's own
// dialogs then keep their English texts).
bool setUpApplication(QApplication& application);

}  // namespace downloadqt
