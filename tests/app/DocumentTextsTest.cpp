// Texts typed into a document through the main window come back from its file: typed into a TEXT
// object's editor, saved, closed, opened again from the recent files and saved again.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "MainFormFixture.h"
#include "panel/ObjectTypes.h"
#include "support/LibcWindows1252.h"

namespace {

// The text's cell of a TEXT row, and its row in the properties grid.
constexpr int kTextCell = 4;

struct TypedCase {
  const char* id;
  const char* typed;
  const char* reopened;  // what the properties grid shows after the file was opened again
  friend std::ostream& operator<<(std::ostream& os, const TypedCase& c) { return os << c.id; }
};

class DocumentTexts : public apptest::MainFormTest, public ::testing::WithParamInterface<TypedCase> {
 protected:
  void SetUp() override {
    types_ = panel::standardObjectTypes();
    MainFormTest::SetUp();
    start();
    ui_.clear();
  }

  std::string bytesOf(const std::filesystem::path& path) const {
    std::string bytes;
    EXPECT_TRUE(platform::readFileBytes(path, bytes));
    return bytes;
  }
};

// Each text reads back as it was typed and the file saved again is the same file, except a text
// whose Windows-1252 bytes spell UTF-8 of Windows-1252 characters: the file cannot be told from
// one an editor saved as UTF-8, the text opens as what it spells, and the next save writes that.
TEST_P(DocumentTexts, ComeBackAsTypedFromTheSavedFile) {
  const TypedCase& c = GetParam();
  const std::filesystem::path path = folder() / "texte.tvx";
  form().ObjektSpeedButtonClick(app::ObjektKnopf::Text);
  form().esgOnSelectCell(1, kTextCell);
  form().esgOnClick();
  ASSERT_EQ(form().esgEditor.shown, panel::EditorKind::Text);
  form().esgMaskEditOnExit(c.typed);
  ASSERT_EQ(form().DatenStringGrid.Cells(kTextCell, 1), c.typed);
  ui_.pushFileAnswer(platform::FileDialogResult{path.string(), 1});
  ASSERT_TRUE(form().MenuSpeichernOnClick());
  const std::string saved = bytesOf(path);
  EXPECT_NE(saved.find(";" + *testsupport::windows1252Of(c.typed) + ";"), std::string::npos);

  ASSERT_TRUE(form().MenuSchliessenOnClick());
  form().MenuFile1Click();
  ASSERT_EQ(form().Dokumentpfad, path.string());
  ASSERT_EQ(form().DatenStringGrid.RowCount(), 2);
  EXPECT_EQ(form().DatenStringGrid.Cells(kTextCell, 1), c.reopened);
  EXPECT_EQ(form().EigenschaftenStringGrid.Cells(1, kTextCell), c.reopened);
  EXPECT_NE(form().DatenRichEdit.back().find(c.reopened), std::string::npos);
  EXPECT_TRUE(ui_.messageBoxes().empty());

  ASSERT_TRUE(form().MenuSpeichernOnClick());
  if (std::string(c.reopened) == c.typed) {
    EXPECT_EQ(bytesOf(path), saved);
  } else {
    EXPECT_NE(bytesOf(path).find(";" + *testsupport::windows1252Of(c.reopened) + ";"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, DocumentTexts,
                         ::testing::Values(TypedCase{"HalfInch", "Ø½\"", "Ø½\""},
                                           TypedCase{"QuarterInchHole", "Ø¼\" Bohrung", "Ø¼\" Bohrung"},
                                           TypedCase{"ThreeQuarterCountersink", "Ø¾\" Senkung", "Ø¾\" Senkung"},
                                           TypedCase{"SpellsReplacementCharacter", "ï¿½", "ï¿½"},
                                           TypedCase{"SpellsEmoji", "ðŸ˜€", "ðŸ˜€"},
                                           TypedCase{"NoUtf8", "Größe 10 ° Ø 6", "Größe 10 ° Ø 6"},
                                           TypedCase{"SpelledPairBesideHalfInch", "Ã© Ø½", "Ã© Ø½"},
                                           TypedCase{"SpelledPairAlone", "Ã©", "é"},
                                           TypedCase{"SpelledDegreeAndQuote", "Â°â€™", "°’"}),
                         [](const ::testing::TestParamInfo<TypedCase>& row) { return std::string(row.param.id); });

}  // namespace
