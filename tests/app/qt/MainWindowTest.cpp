// The main window on Qt's offscreen platform: start and initialisation, a simulation started
// and stopped with the buttons while the event loop keeps running, and the tool-table dialog.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ControllerDouble.h"
#include "TestPointType.h"
#include "WindowRig.h"
#include "app/MainForm.h"
#include "app/qt/MainWindow.h"
#include "machine/SharedParameters.h"
#include "machine/TraceLog.h"
#include "panel/DocumentFile.h"
#include "panel/NewDocument.h"
#include "panel/PropertyRows.h"
#include "platform/ProgramPath.h"
#include "platform/TextFile.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtGuiDispatcher.h"
#include "support/ScriptedUi.h"

namespace {

// Passed to the rig as its point count; the run's progress bar is expected to reach exactly this
// maximum, and row 30 / 2 = 15 is where the worker pauses.
constexpr int kPoints = 30;
// Upper bound for every QTRY wait and for the worker's halfway wait, so a stuck window fails a
// check instead of hanging the test run.
constexpr int kTimeoutMs = 30000;

}  // namespace

// Qt Test calls init() before and cleanup() after each private slot, so every test gets its own
// factory, rig and shown window.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void showsTheTitleThePanelAndTheStatusBarOnceInitialised();
  void aSimulationRunsFromTheStartButtonWhileTheWindowStaysResponsive();
  void theStopButtonEndsTheSimulation();
  void theToolTableDialogStoresItsGridEvenWhenCancelled();
  void theFirmwareMenusAskBeforeTheyStartTheirTools();
  void aDocumentOpenedFromTheMenuIsDrawnAndKeepsItsEditsThroughSaveAndReopen();

 private:
  // Looks a widget or action up by object name through the rig; the tests identify everything by
  // the form's names.
  template <class W>
  W* child(const char* name) {
    return rig_->child<W>(name);
  }

  void startSimulation();
  // The stop button is visible only while a run is in progress, so its visibility serves as the
  // run's state for the QTRY waits.
  bool runActive() { return child<QPushButton>("AnhaltenBitBtn")->isVisible(); }

  std::unique_ptr<apptest::ControllerFactory> factory_;
  std::unique_ptr<apptest::WindowRig> rig_;

  // Every value the progress bar emitted, in order; it is filled on the window's thread by the
  // connection made in init().
  std::vector<int> progress_;
  // Shared with the run's worker halfway through a simulation.
  std::atomic<bool> halfway_{false};
  // Set only by the window-thread timer, and only after halfway_ is set. The worker polls it, so
  // it being true proves the event loop ran during the run.
  std::atomic<bool> handled_{false};
  // Set by the worker when its deadline passed without handled_; it stays false if the window
  // answered in time.
  std::atomic<bool> waitedInVain_{false};
};

// The same test object serves every slot, so all per-test state is rebuilt here rather than in a
// constructor.
void MainWindowTest::init() {
  factory_ = std::make_unique<apptest::ControllerFactory>();
  // The rig keeps a reference to the factory, so the factory is created first and must outlive it.
  rig_ = std::make_unique<apptest::WindowRig>(*factory_, kPoints);
  // Values left over from the previous slot would make the progress and halfway checks pass or
  // fail wrongly.
  progress_.clear();
  halfway_ = false;
  handled_ = false;
  waitedInVain_ = false;
  // Connected before any run can start, so no progress value is missed.
  connect(child<QProgressBar>("FortschrittsanzeigeProgressBar"), &QProgressBar::valueChanged, this,
          [this](int value) { progress_.push_back(value); });
  rig_->window->show();
  // Every slot relies on the form having finished its initialisation.
  QTRY_VERIFY_WITH_TIMEOUT(rig_->form->bInitFertig, kTimeoutMs);
}

// Reverse order of init(): the rig goes before the factory it refers to.
void MainWindowTest::cleanup() {
  rig_.reset();
  factory_.reset();
}

void MainWindowTest::startSimulation() {
  // The run's controls are on the "Fräsen" page.
  child<QTabWidget>("RightPageControl")->setCurrentWidget(child<QWidget>("FraesenTabSheet"));
  // Clicking the checkbox turns the start button into the simulation-run button; the two checks
  // below confirm that.
  child<QCheckBox>("SimulationslaufCheckBox")->click();
  QCOMPARE(child<QPushButton>("FraesenStartenBitBtn")->text(), QStringLiteral("&Simulationslauf starten"));
  QVERIFY(child<QPushButton>("FraesenStartenBitBtn")->isEnabled());
  // The shortest pause, 12 ms after each simulated move.
  child<QSlider>("SimulationslaufTrackBar")->setValue(2);
  // Ties slider position 2 to a 12 ms pause in the form, so the run stays short but not instant.
  QCOMPARE(rig_->form->Simulationspause.load(), 12);
  QTest::mouseClick(child<QPushButton>("FraesenStartenBitBtn"), Qt::LeftButton);
  // The run has started once the stop button shows.
  QTRY_VERIFY_WITH_TIMEOUT(runActive(), kTimeoutMs);
}

void MainWindowTest::showsTheTitleThePanelAndTheStatusBarOnceInitialised() {
  // The connection step's title; the window shows the caption of the moment (an activation of the
  // window, which the platform may deliver before or after the initialisation, sets the bare
  // "Tessaly").
  QCOMPARE(QString::fromStdString(rig_->form->Fenstertitel),
           QStringLiteral("Tessaly für Cobalt-Kyro   22.01.13         "));
  // Compared with the form's Caption of the moment, not with a fixed text, because an activation
  // may have replaced the title.
  QCOMPARE(rig_->window->windowTitle(), QString::fromStdString(rig_->form->Caption));
  QCOMPARE(child<QLabel>("StatusBarPanel0")->text(), QStringLiteral("--- keine Verbindung ---"));
  QCOMPARE(child<QLabel>("StatusBarPanel2")->text(), QStringLiteral(" akt. Position:   -  -  -"));
  // The window must keep at least 1024 by 768 pixels.
  QVERIFY(rig_->window->minimumSize().width() >= 1024 && rig_->window->minimumSize().height() >= 768);
  // The bitmap has the paint box's size and holds the panel: white on the grey background.
  const QWidget* box = child<QWidget>("PaintBox");
  // The canvas bitmap follows the paint box's current size.
  QCOMPARE(rig_->canvas.size(), (platform::Size{box->width(), box->height()}));
  const QImage image = rig_->canvas.image();
  // Pixel (1, 1) lies outside the panel, so it shows the background grey 0x808080.
  QCOMPARE(image.pixelColor(1, 1), QColor(0x80, 0x80, 0x80));
  // The point at 40 mm, 10 mm is mapped through the form's view (Ansicht) and is expected to fall
  // on the panel, hence white.
  const int x = panel::mm2PixelX(rig_->form->Ansicht, 40.0);
  const int y = panel::mm2PixelY(rig_->form->Ansicht, 10.0);
  QCOMPARE(image.pixelColor(x, y), QColor(Qt::white));
  // Start-up must not have raised any message box.
  QVERIFY(rig_->ui.messageBoxes().empty());
}

void MainWindowTest::aSimulationRunsFromTheStartButtonWhileTheWindowStaysResponsive() {
  // Halfway through, the run waits on its worker until the window's event loop has run a timer
  // of its own since: a window that waited for the run could not.
  QTimer looking;
  // The timer runs on the test's thread. It marks handled_ only once the worker has reached
  // halfway, so only a tick after that point counts.
  connect(&looking, &QTimer::timeout, this, [this] {
    if (halfway_) handled_ = true;
  });
  // A 1 ms interval lets a responsive loop answer well within the deadline.
  looking.start(1);
  // Called for each row; only row 15 blocks, so the other rows run at the normal pace.
  apptest::TestPointType::onMill = [this](int row) {
    if (row != kPoints / 2) return;
    halfway_ = true;
    // Bounds the wait at kTimeoutMs; if the window were blocked, the run ends late instead of
    // never, and waitedInVain_ records that.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (!handled_ && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    waitedInVain_ = !handled_;
  };
  startSimulation();
  // While the run is active, start is hidden, the simulation switch is locked, progress shows and
  // the exit menu item is disabled.
  QVERIFY(!child<QPushButton>("FraesenStartenBitBtn")->isVisible());
  QVERIFY(!child<QCheckBox>("SimulationslaufCheckBox")->isEnabled());
  QVERIFY(child<QProgressBar>("FortschrittsanzeigeProgressBar")->isVisible());
  QVERIFY(!rig_->window->findChild<QAction*>(QStringLiteral("MenuBeenden"))->isEnabled());

  // The run's end is seen when the stop button disappears again.
  QTRY_VERIFY_WITH_TIMEOUT(!runActive(), kTimeoutMs);
  QVERIFY(handled_);
  QVERIFY(!waitedInVain_);

  // Every row was reported, then the bar went back to 0 and out of sight.
  QCOMPARE(child<QProgressBar>("FortschrittsanzeigeProgressBar")->maximum(), kPoints);
  // The last row reports kPoints, i.e. 30.
  QVERIFY(std::find(progress_.begin(), progress_.end(), kPoints) != progress_.end());
  // At least 15 nonzero reports, so progress came in steps rather than only at the end.
  QVERIFY(std::count_if(progress_.begin(), progress_.end(), [](int v) { return v > 0; }) >= kPoints / 2);
  // The final value is the reset to 0 after the run.
  QCOMPARE(progress_.back(), 0);
  QVERIFY(!child<QProgressBar>("FortschrittsanzeigeProgressBar")->isVisible());
  QVERIFY(child<QPushButton>("FraesenStartenBitBtn")->isVisible());
  QVERIFY(child<QCheckBox>("SimulationslaufCheckBox")->isEnabled());
  QVERIFY(rig_->ui.messageBoxes().empty());
}

void MainWindowTest::theStopButtonEndsTheSimulation() {
  startSimulation();
  // Waits until row 2 is reported, so the stop lands in the middle of a run of 30 rows.
  QTRY_VERIFY_WITH_TIMEOUT(std::find(progress_.begin(), progress_.end(), 2) != progress_.end(), kTimeoutMs);
  QTest::mouseClick(child<QPushButton>("AnhaltenBitBtn"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!runActive(), kTimeoutMs);

  // A stopped run never reports the full count.
  QVERIFY(std::find(progress_.begin(), progress_.end(), kPoints) == progress_.end());
  // The trace log is read from the file machine::Protokolldatei() names, decoded as Windows-1252.
  const auto trace = platform::readTextLines(machine::Protokolldatei(), platform::FileText::Windows1252).lines;
  // The stop still performs the post-machining step, which the trace records as this call.
  QVERIFY(std::find(trace.begin(), trace.end(), "cncNachBearbeitung(1)") != trace.end());
  QVERIFY(child<QPushButton>("FraesenStartenBitBtn")->isVisible());
  // The shared parameters' abort flag is expected to be cleared again once the run has ended.
  QVERIFY(!rig_->params.bAbbruch);
}

void MainWindowTest::theToolTableDialogStoresItsGridEvenWhenCancelled() {
  QStringList shown;
  // trigger() below blocks in the dialog's own event loop; this zero-delay timer fires inside that
  // loop and works on the active modal dialog.
  QTimer::singleShot(0, this, [&shown] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Without a modal dialog nothing is recorded, and the comparison after trigger() fails.
    if (dialog == nullptr) return;
    auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("toolStringGrid"));
    if (grid != nullptr) {
      // Records column 0's header, row 2's header and the cell at row 2, column 1, before editing
      // it.
      shown << grid->horizontalHeaderItem(0)->text() << grid->verticalHeaderItem(2)->text() << grid->item(2, 1)->text();
      // A non-numeric text is written into row 2, column 1, and 250 into row 0, column 0; the
      // dialog is then cancelled.
      grid->item(2, 1)->setText(QStringLiteral("abc"));
      grid->item(0, 0)->setText(QStringLiteral("250"));
    }
    dialog->findChild<QPushButton*>(QStringLiteral("AbbrechenBitBtn"))->click();
  });
  // Returns only after the dialog has closed, so the recorded values are complete.
  rig_->window->findChild<QAction*>(QStringLiteral("MenuToolDef"))->trigger();
  QCOMPARE(shown, (QStringList{QStringLiteral("Startfreq"), QStringLiteral("Tool 3"), QStringLiteral("400")}));
  // The "abc" written at row 2, column 1 is stored as 0 despite the cancel; the cell previously
  // showed 400.
  QCOMPARE(rig_->form->ToolDef.TArbeitsfreq[2], 0);
  // Column 0 ("Startfreq"), row 0 took the typed 250.
  QCOMPARE(rig_->form->ToolDef.TStartfreq[0], 250);
  // A cell left untouched keeps its value of 600.
  QCOMPARE(rig_->form->ToolDef.TEilfreq[6], 600);
}

void MainWindowTest::theFirmwareMenusAskBeforeTheyStartTheirTools() {
  auto* kyro = rig_->window->findChild<QMenu*>(QStringLiteral("MenuCobalt_Kyro"));
  QVERIFY(kyro != nullptr);
  QCOMPARE(kyro->title(), QStringLiteral("Cobalt-Kyro"));
  QVERIFY(kyro->menuAction()->isVisible());
  auto* firmware = rig_->window->findChild<QAction*>(QStringLiteral("MenuFirmwareEinspielen"));
  auto* usbIo = rig_->window->findChild<QAction*>(QStringLiteral("MenuUSBIOFirmwareEinspielen"));
  QCOMPARE(firmware->text(), QStringLiteral("Firmware einspielen..."));
  QCOMPARE(usbIo->text(), QStringLiteral("USB-IO-Firmware einspielen..."));

  // Each question is answered No before its action fires, so neither firmware tool starts; only
  // the two questions remain.
  rig_->ui.pushAnswer(platform::MsgResult::No);
  firmware->trigger();
  rig_->ui.pushAnswer(platform::MsgResult::No);
  usbIo->trigger();
  const auto boxes = rig_->ui.messageBoxes();
  // Exactly one question per menu item, in the order triggered.
  QCOMPARE(boxes.size(), std::size_t{2});
  QCOMPARE(boxes[0].text, std::string("Möchten Sie die Firmware wirklich neu einspielen?\n"));
  QCOMPARE(boxes[1].text, std::string("Möchten Sie die USB-IO-Firmware wirklich neu einspielen?\n"));
}

void MainWindowTest::aDocumentOpenedFromTheMenuIsDrawnAndKeepsItsEditsThroughSaveAndReopen() {
  const std::filesystem::path folder = rig_->folder();
  panel::TMainFormState doc;
  // Fills doc as a new document before its width and one object row are set.
  panel::StringGrid_Neu(doc);
  doc.Abmessungen.Plattenbreite = 80.0;
  panel::appendObjectRow(doc, "PUNKT", {{1, "5.00"}, {2, "5.00"}, {3, "-1.00"}});
  const auto original = folder / "platte.tvx";
  // Saved through the panel's own function, not through the window, so the open below reads a file
  // the window did not write.
  QVERIFY(panel::DokumentSpeichern(doc, original, rig_->ui));

  const auto trigger = [this](const char* name) { child<QAction>(name)->trigger(); };
  // Answers a save question with No, should closing the current document ask one.
  rig_->ui.pushAnswer(platform::MsgResult::No);
  trigger("MenuSchliessen");
  QCOMPARE(rig_->form->Dokumenttyp, panel::DocumentKind::None);
  // Queued before the menu command, so the open dialog returns this path at once.
  rig_->ui.pushFileAnswer(platform::FileDialogResult{original.string(), 1});
  trigger("MenuOeffnen");
  QCOMPARE(rig_->form->Dokumenttyp, panel::DocumentKind::Panel);
  // Example: a folder path of 60 characters exceeds 40, so only "platte.tvx" is expected at the
  // end of the title.
  const std::string shown = original.string().size() <= 40 ? original.string() : original.filename().string();
  QVERIFY(rig_->window->windowTitle().endsWith(QString::fromStdString(shown)));

  // The panel is drawn: white inside the panel, grey around it.
  const QImage image = rig_->canvas.image();
  const int insideX = panel::mm2PixelX(rig_->form->Ansicht, 70.0);
  const int insideY = panel::mm2PixelY(rig_->form->Ansicht, 40.0);
  // The alpha byte is masked off, so only the RGB value is compared.
  QCOMPARE(image.pixel(insideX, insideY) & 0xFFFFFFu, 0xFFFFFFu);
  QCOMPARE(image.pixel(1, 1) & 0xFFFFFFu, 0x808080u);

  // An edited job option survives save as, close and reopen.
  auto* spindle = child<QCheckBox>("SpindelmotorCheckBox");
  // The spindle option is flipped from whatever it was, so the check does not depend on its
  // starting state.
  const bool before = spindle->isChecked();
  spindle->click();
  const auto copy = folder / "kopie.tvx";
  rig_->ui.pushFileAnswer(platform::FileDialogResult{copy.string(), 1});
  trigger("MenuSpeichernUnter");
  // The copy is reopened from disk; a No to a save question on closing keeps the toggled state
  // from being saved again.
  rig_->ui.pushAnswer(platform::MsgResult::No);
  trigger("MenuSchliessen");
  rig_->ui.pushFileAnswer(platform::FileDialogResult{copy.string(), 1});
  trigger("MenuOeffnen");
  // Both the form's field and the checkbox show the flipped value, and the width and grid come
  // back from the copy unchanged.
  QCOMPARE(rig_->form->SpindelmotorCheckBox.Checked, !before);
  QCOMPARE(child<QCheckBox>("SpindelmotorCheckBox")->isChecked(), !before);
  QCOMPARE(rig_->form->Abmessungen.Plattenbreite, 80.0);
  QCOMPARE(rig_->form->DatenStringGrid.RowCount(), 2);
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
