// What reaches the top of the program: a failure code is dropped, an exception shown in one
// error box, and a failure met while that box is open only noted.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ProgramFolder.h"
#include "app/Uncaught.h"
#include "machine/TraceLog.h"
#include "platform/TextFile.h"
#include "support/ScriptedUi.h"

namespace {

using apptest::ProgramFolderTest;

// Reads the trace log in the test's temporary program folder as Windows-1252 lines, so the German
// trace texts compare byte for byte.
std::vector<std::string> trace() {
  return platform::readTextLines(machine::Protokolldatei(), platform::FileText::Windows1252).lines;
}

// Matches whole lines only, so a trace line that merely contains the expected text does not count.
bool traced(const std::string& line) {
  const auto lines = trace();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One parametrised case. The name becomes the test-name suffix through the instantiation's lambda,
// so it must be unique and made of identifier characters.
struct Thrown {
  const char* name;
  void (*raise)();
  const char* box;  // the box's text; null for none
  const char* line;
};

class UncaughtTest : public ProgramFolderTest, public ::testing::WithParamInterface<Thrown> {};

// runCatchingAll has to return normally for every case; only then are the boxes and the trace
// checked.
TEST_P(UncaughtTest, IsDroppedOrShownAndTheCallerGoesOn) {
  testsupport::ScriptedUi ui;
  app::runCatchingAll(ui, [] { GetParam().raise(); });
  const auto boxes = ui.messageBoxes();
  if (GetParam().box == nullptr) {
    EXPECT_TRUE(boxes.empty());
  } else {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, GetParam().box);
    EXPECT_EQ(boxes[0].caption, "Tessaly");
    EXPECT_EQ(boxes[0].buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(boxes[0].icon, platform::MsgIcon::Error);
  }
  EXPECT_TRUE(traced(GetParam().line));
}

// A thrown int counts as a failure code: it is traced but shows no box. An exception shows its own
// text. An empty text, and a thrown value that is no exception, both fall back to "Unbekannter
// Fehler".
INSTANTIATE_TEST_SUITE_P(Cases, UncaughtTest,
                         ::testing::Values(Thrown{"FailureCode", [] { throw 1012; }, nullptr,
                                                  "unbehandelt: Fehlercode 1012 nicht behandelt"},
                                           Thrown{"Exception", [] { throw std::runtime_error("Datei nicht lesbar"); },
                                                  "Datei nicht lesbar", "unbehandelt: Datei nicht lesbar"},
                                           Thrown{"OutOfMemory", [] { throw std::bad_alloc(); }, "std::bad_alloc",
                                                  "unbehandelt: std::bad_alloc"},
                                           Thrown{"EmptyText", [] { throw std::runtime_error(""); },
                                                  "Unbekannter Fehler", "unbehandelt: Unbekannter Fehler"},
                                           Thrown{"NoException", [] { throw "Text"; }, "Unbekannter Fehler",
                                                  "unbehandelt: Unbekannter Fehler"}),
                         [](const auto& param) { return std::string(param.param.name); });

// Services whose box fails once more while it is open, as a repaint behind the box might.
class FailingAgainUi final : public platform::UiServices {
 public:
  // Records each text before acting, so on the first call the size is already 1 and the nested
  // failure is raised once only. Had the nested call opened a box, the size would be 2 and it
  // would not recurse again.
  platform::MsgResult messageBox(const std::string& text, const std::string&, platform::MsgButtons, platform::MsgIcon,
                                 std::optional<platform::MsgResult>) override {
    texts.push_back(text);
    if (texts.size() == 1) app::runCatchingAll(*this, [] { throw std::runtime_error("noch einmal"); });
    return platform::MsgResult::Ok;
  }
  void Beep(unsigned, unsigned) override {}
  std::optional<platform::FileDialogResult> openFileDialog(const platform::FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<platform::FileDialogResult> saveFileDialog(const platform::FileDialogRequest&) override {
    return std::nullopt;
  }
  bool startProgram(const std::string&) override { return false; }

  std::vector<std::string> texts;
};

// Expects "noch einmal" in the trace but not among the box texts. The second call then shows
// "danach", which only happens if the open-box state ends when the first box returns.
TEST_F(ProgramFolderTest, AFailureWhileTheBoxIsOpenIsOnlyNotedAndTheNextOneShownAgain) {
  FailingAgainUi ui;
  app::runCatchingAll(ui, [] { throw std::runtime_error("zuerst"); });
  EXPECT_EQ(ui.texts, std::vector<std::string>{"zuerst"});
  EXPECT_TRUE(traced("unbehandelt: noch einmal"));

  app::runCatchingAll(ui, [] { throw std::runtime_error("danach"); });
  EXPECT_EQ(ui.texts, (std::vector<std::string>{"zuerst", "danach"}));
}

}  // namespace
