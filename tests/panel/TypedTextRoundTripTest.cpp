// Texts typed into a TEXT row's editor, saved, opened again and saved again: random texts drawn
// from every character the editor takes, each in a document of its own.
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "EditingFixture.h"
#include "panel/DocumentFile.h"
#include "panel/NewDocument.h"
#include "panel/OrderGrid.h"
#include "panel/PropertyGrid.h"
#include "panel/RowCells.h"
#include "platform/TextFile.h"
#include "support/LibcWindows1252.h"
#include "support/ScriptedUi.h"

namespace {

constexpr int kTextRow = 4;

class TypedTextRoundTrip : public paneltest::EditingFixture {
 protected:
  // Every character the free-text editor takes on its own, in the order of its Windows-1252 byte.
  static std::vector<std::string> acceptedCharacters() {
    std::vector<std::string> characters;
    for (int b = 0; b < 0x100; ++b) {
      const auto c = testsupport::iconvText("UTF-8", "WINDOWS-1252", std::string(1, static_cast<char>(b)));
      if (c && panel::cellTextAllowed(*c, panel::kZelleMaxZeichen)) characters.push_back(*c);
    }
    return characters;
  }

  // A new document with one TEXT row whose text is typed into its editor; the row's text as the
  // editor left it (trimmed).
  std::string typeIntoNewDocument(const std::string& text) {
    form_.DatenStringGrid.setRowCount(1);
    const int row = addRow("TEXT", {{1, "links"}, {2, "10.0"}, {3, "20.0"}, {4, "ABC"}, {5, "normal.cxf"}});
    form_.iAktZeile = row;
    panel::ReihenfolgeAufbauen(form_);
    panel::EigenschaftenFuellen(form_, types_);
    form_.esgZeile = kTextRow;
    panel::esgEditorVorbereiten(form_, kTextRow);
    panel::DrawContext c = context();
    panel::esgGoEditing(c, 1, kTextRow);
    EXPECT_EQ(panel::esgTextUebernehmen(form_, text), panel::EditResult::Changed) << text;
    return cell(row, kTextRow);
  }

  std::string save(const panel::TMainFormState& form) {
    EXPECT_TRUE(panel::DokumentSpeichern(form, path_, ui_));
    std::string bytes;
    EXPECT_TRUE(platform::readFileBytes(path_, bytes));
    return bytes;
  }

  panel::TMainFormState open() {
    panel::TMainFormState form;
    panel::StringGrid_Neu(form);
    EXPECT_TRUE(panel::DokumentOeffnen(form, path_, ui_));
    return form;
  }

  testsupport::ScriptedUi ui_;
  std::filesystem::path path_ = platform::programFolder() / "text.tvx";
};

// A text is made of characters the editor takes; some texts are built from Windows-1252 spellings
// of UTF-8 ("Ã©" for "é") and ASCII alone, which read back as what they spell: no reading can tell
// such a file from one an editor saved as UTF-8 (testsupport::readBack). Every other text reads
// back as typed, and the file saved again is the same file. A spelled text reads back as what it
// spells, and from its next save on the file stays the same.
TEST_F(TypedTextRoundTrip, RandomTextsReadBackAsTypedExceptSpelledUtf8) {
  const std::vector<std::string> characters = acceptedCharacters();
  // Printable ASCII but ';', and the 123 characters of Windows-1252 beyond it.
  ASSERT_EQ(characters.size(), 94u + 123u);
  // The UTF-8 of each character beyond ASCII spelled in Windows-1252, where the code page has a
  // character for each of its bytes ("Á" is C3 81, and 81 is undefined).
  std::vector<std::string> spellings;
  for (const std::string& c : characters) {
    if (c.size() == 1) continue;
    const auto spelling = testsupport::iconvText("UTF-8", "WINDOWS-1252", c);
    if (spelling && panel::cellTextAllowed(*spelling, panel::kZelleMaxZeichen)) spellings.push_back(*spelling);
  }
  std::mt19937 rng(20260941);
  const auto pick = [&rng](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
  int spelled = 0;
  constexpr int kTexts = 600;
  for (int i = 0; i < kTexts; ++i) {
    // Half of the texts of plain characters, a third of characters and spellings, the rest of
    // spellings between ASCII.
    const std::uint32_t kind = rng() % 6;
    const bool plain = kind < 3;
    const bool mixed = kind == 3 || kind == 4;
    const std::uint32_t length = 1 + rng() % 12;
    std::string text;
    for (std::uint32_t n = 0; n < length; ++n) {
      if (plain || (mixed && rng() % 4 != 0)) {
        text += pick(characters);
      } else if (!mixed && rng() % 3 == 0) {
        text += static_cast<char>('A' + rng() % 26);
      } else {
        text += pick(spellings);
      }
    }
    const std::string typed = typeIntoNewDocument(text);
    const std::string expected = testsupport::readBack(typed);
    SCOPED_TRACE(typed);
    const std::string first = save(form_);
    // The file holds the text in Windows-1252.
    EXPECT_NE(first.find(";" + *testsupport::windows1252Of(typed) + ";"), std::string::npos);
    panel::TMainFormState back = open();
    ASSERT_EQ(back.DatenStringGrid.RowCount(), 2);
    EXPECT_EQ(back.DatenStringGrid.Cells(kTextRow, 1), expected);
    const std::string second = save(back);
    if (expected == typed) {
      EXPECT_EQ(second, first);
    } else {
      ++spelled;
      EXPECT_EQ(save(open()), second);
    }
  }
  // The seed draws both kinds of text.
  EXPECT_GT(spelled, kTexts / 20);
  EXPECT_LT(spelled, kTexts / 4);
}

}  // namespace
