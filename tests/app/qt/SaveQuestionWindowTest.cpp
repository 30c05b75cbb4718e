// The question "Möchten Sie die Datei speichern?" in the program's own box: Escape and the box's
// close answer neither "Ja" nor "Nein", so that closing the document or ending the program stops
// there and the changed document stays open with its changes.
#include <QAction>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "ControllerDouble.h"
#include "WindowRig.h"
#include "app/MainForm.h"
#include "app/qt/MainWindow.h"
#include "panel/ObjectTypes.h"
#include "support/qt/KeyAnsweringUi.h"

namespace {

constexpr int kTimeoutMs = 30000;
const std::string kSaveQuestion = "Möchten Sie die Datei speichern?\n";

}  // namespace

class SaveQuestionWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void leftWithoutAnAnswerItKeepsTheChangedDocument_data();
  void leftWithoutAnAnswerItKeepsTheChangedDocument();

 private:
  std::unique_ptr<apptest::ControllerFactory> factory_;
  std::unique_ptr<testsupport::KeyAnsweringUi> boxes_;
  std::unique_ptr<apptest::WindowRig> rig_;
};

void SaveQuestionWindowTest::init() {
  factory_ = std::make_unique<apptest::ControllerFactory>();
  boxes_ = std::make_unique<testsupport::KeyAnsweringUi>();
  rig_ = std::make_unique<apptest::WindowRig>(*factory_, 0, panel::standardObjectTypes(),
                                              std::vector<std::string>{"veltris"}, boxes_.get());
  rig_->window->show();
  QTRY_VERIFY_WITH_TIMEOUT(rig_->form->bInitFertig, kTimeoutMs);
}

void SaveQuestionWindowTest::cleanup() {
  rig_.reset();
  boxes_.reset();
  factory_.reset();
}

void SaveQuestionWindowTest::leftWithoutAnAnswerItKeepsTheChangedDocument_data() {
  QTest::addColumn<bool>("escape");      // else the box is closed
  QTest::addColumn<bool>("endProgram");  // else "Datei" > "Schließen"
  QTest::newRow("Escape, closing the document") << true << false;
  QTest::newRow("box closed, closing the document") << false << false;
  QTest::newRow("Escape, ending the program") << true << true;
  QTest::newRow("box closed, ending the program") << false << true;
}

void SaveQuestionWindowTest::leftWithoutAnAnswerItKeepsTheChangedDocument() {
  QFETCH(bool, escape);
  QFETCH(bool, endProgram);
  app::TMainForm& form = *rig_->form;
  QTest::mouseClick(rig_->child<QToolButton>("KreisSpeedButton"), Qt::LeftButton);
  QCOMPARE(form.DatenStringGrid.RowCount(), 2);
  QVERIFY(form.bGeaendert);
  if (escape) {
    boxes_->setKey(Qt::Key_Escape, Qt::NoModifier);
  } else {
    boxes_->setClose();
  }

  if (endProgram) {
    QVERIFY(!rig_->window->close());
  } else {
    rig_->child<QAction>("MenuSchliessen")->trigger();
  }

  // Asked once, and after it nothing more: not whether to end the program.
  QCOMPARE(boxes_->texts(), std::vector<std::string>{kSaveQuestion});
  QVERIFY(rig_->window->isVisible());
  QCOMPARE(form.Dokumenttyp, panel::DocumentKind::Panel);
  QVERIFY(form.bGeaendert);
  QCOMPARE(form.DatenStringGrid.RowCount(), 2);
  QCOMPARE(form.DatenStringGrid.Cells(0, 1), std::string("KREIS"));
  QVERIFY(rig_->child<QAction>("MenuSpeichern")->isEnabled());
}

QTEST_MAIN(SaveQuestionWindowTest)
#include "SaveQuestionWindowTest.moc"
