// The file-dialog filters of the user-interface services as Qt's name filters, and the keys that
// answer a message box: Return and Enter press the default button the caller chose, and Escape or
// the close of the save question answers neither of its buttons.
#include <QMessageBox>
#include <QTest>
#include <optional>

#include "platform/qt/QtUiServices.h"
#include "support/qt/KeyAnsweringUi.h"

// These declarations let the QTest data columns below hold the platform's message-box types, which
// addColumn and QFETCH need.
Q_DECLARE_METATYPE(std::optional<platform::MsgResult>)
Q_DECLARE_METATYPE(platform::MsgButtons)
Q_DECLARE_METATYPE(platform::MsgResult)

class QtUiServicesTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives a pipe-separated list of description and pattern pairs and the Qt name filters
  // it must become.
  void filtersBecomeQtNameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("pattern named in the description") << "Frontplatten (*.tvx)|*.tvx|Alle Dateien (*.*)|*.*"
                                                      << QStringList{"Frontplatten (*.tvx)", "Alle Dateien (*.*)"};
    // A description without its pattern in parentheses gets the patterns appended, with each
    // semicolon turned into a space: "HPGL-Dateien|*.plt;*.hpgl" becomes "HPGL-Dateien (*.plt
    // *.hpgl)".
    QTest::newRow("pattern added") << "HPGL-Dateien|*.plt;*.hpgl" << QStringList{"HPGL-Dateien (*.plt *.hpgl)"};
    QTest::newRow("pair without a pattern") << "Alles" << QStringList{"Alles"};
    // An empty filter gives a list with one empty entry, not an empty list.
    QTest::newRow("empty") << "" << QStringList{""};
  }

  void filtersBecomeQtNameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(platform::qtNameFilters(filter.toStdString()), expected);
  }

  // A default of nullopt leaves the box its own default button, and the rows check which button
  // each key ends up pressing.
  void keysAnswerWithTheChosenDefault_data() {
    using platform::MsgButtons;
    using platform::MsgResult;
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<std::optional<MsgResult>>("defaultButton");
    QTest::addColumn<int>("key");
    QTest::addColumn<MsgResult>("answer");
    const auto none = std::optional<MsgResult>{};
    const auto no = std::optional<MsgResult>{MsgResult::No};
    QTest::newRow("question, own default, Return")
        << MsgButtons::YesNo << none << int(Qt::Key_Return) << MsgResult::Yes;
    QTest::newRow("question, No, Return") << MsgButtons::YesNo << no << int(Qt::Key_Return) << MsgResult::No;
    QTest::newRow("question, No, Enter") << MsgButtons::YesNo << no << int(Qt::Key_Enter) << MsgResult::No;
    // Space presses the focused button, so this row checks that the chosen default No also holds
    // the focus.
    QTest::newRow("question, No, Space") << MsgButtons::YesNo << no << int(Qt::Key_Space) << MsgResult::No;
    QTest::newRow("question, No, Escape") << MsgButtons::YesNo << no << int(Qt::Key_Escape) << MsgResult::No;
    QTest::newRow("with Cancel, No, Return") << MsgButtons::YesNoCancel << no << int(Qt::Key_Return) << MsgResult::No;
    QTest::newRow("with Cancel, No, Escape")
        << MsgButtons::YesNoCancel << no << int(Qt::Key_Escape) << MsgResult::Cancel;
    QTest::newRow("OK box, Return") << MsgButtons::Ok << none << int(Qt::Key_Return) << MsgResult::Ok;
    // With the box's own default, Escape still answers No when there is no Cancel button.
    QTest::newRow("question, own default, Escape") << MsgButtons::YesNo << none << int(Qt::Key_Escape) << MsgResult::No;
    QTest::newRow("save question, Return")
        << MsgButtons::YesNoEscapeCancels << none << int(Qt::Key_Return) << MsgResult::Yes;
    // The save question answers Cancel to Escape, although Cancel is not among the buttons it
    // shows.
    QTest::newRow("save question, Escape")
        << MsgButtons::YesNoEscapeCancels << none << int(Qt::Key_Escape) << MsgResult::Cancel;
  }

  void keysAnswerWithTheChosenDefault() {
    QFETCH(platform::MsgButtons, buttons);
    QFETCH(std::optional<platform::MsgResult>, defaultButton);
    QFETCH(int, key);
    QFETCH(platform::MsgResult, answer);
    const auto k = static_cast<Qt::Key>(key);
    // Enter is the keypad key, so it is sent with the keypad modifier, as a real keypad would send
    // it.
    testsupport::KeyAnsweringUi ui(k, k == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(ui.messageBox("Jetzt fahren?", "Tessaly", buttons, platform::MsgIcon::Question, defaultButton), answer);
    // Exactly one box is shown, so the key answered the first box and nothing asked again.
    QCOMPARE(ui.texts().size(), std::size_t{1});
  }

  // The save question shows Yes and No alone; closed without either it answers neither, and only
  // a click on No answers No.
  void theSaveQuestionClosedAnswersNeither_data() {
    using platform::MsgResult;
    QTest::addColumn<bool>("close");
    QTest::addColumn<MsgResult>("answer");
    QTest::newRow("closed") << true << MsgResult::Cancel;
    QTest::newRow("a click on No") << false << MsgResult::No;
  }

  void theSaveQuestionClosedAnswersNeither() {
    QFETCH(bool, close);
    QFETCH(platform::MsgResult, answer);
    // The key given here is never typed, because setClose or setClick below replaces it.
    testsupport::KeyAnsweringUi ui;
    if (close) {
      ui.setClose();
    } else {
      ui.setClick(QMessageBox::No);
    }
    QCOMPARE(ui.messageBox("Möchten Sie die Datei speichern?\n", "Tessaly", platform::MsgButtons::YesNoEscapeCancels,
                           platform::MsgIcon::Question),
             answer);
    // One box is shown, and it has exactly two visible buttons, so no Cancel button appears.
    QCOMPARE(ui.shownButtons().size(), std::size_t{1});
    QCOMPARE(ui.shownButtons()[0].size(), 2);
  }
};

QTEST_MAIN(QtUiServicesTest)
#include "QtUiServicesTest.moc"
