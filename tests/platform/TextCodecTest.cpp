// Windows-1252 on disk, UTF-8 inside: conversions both ways and the rules by which file bytes are read.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/TextCodec.h"
#include "support/LibcWindows1252.h"

namespace {

TEST(TextCodec, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = platform::cp1252ToUtf8(all);
  EXPECT_TRUE(platform::isValidUtf8(utf8));
  EXPECT_EQ(platform::utf8ToCp1252(utf8), all);
}

TEST(TextCodec, MapsTheGermanLettersAndTheEuroSign) {
  EXPECT_EQ(platform::utf8ToCp1252("xWerkstücknullpunkt"),
            "xWerkst\xFC"
            "cknullpunkt");
  EXPECT_EQ(platform::utf8ToCp1252("Kühlmittelpumpe ÄÖÜß €"), "K\xFChlmittelpumpe \xC4\xD6\xDC\xDF \x80");
  EXPECT_EQ(platform::cp1252ToUtf8("F\xFCr"), "Für");
  EXPECT_EQ(platform::utf8ToCp1252("→ ok"), "? ok");
}

struct ReadingCase {
  const char* id;
  std::string bytes;          // as the file holds them
  std::string windows1252;    // read by FileText::Windows1252
  std::string utf8WhenValid;  // read by FileText::Utf8WhenValid
  friend std::ostream& operator<<(std::ostream& os, const ReadingCase& c) { return os << c.id; }
};

class FileReading : public ::testing::TestWithParam<ReadingCase> {};

// Files the program wrote (Windows-1252 of typed texts), files an editor saved as UTF-8, and the
// texts that no rule can tell apart from such an editor's file.
TEST_P(FileReading, FollowsItsRule) {
  const ReadingCase& c = GetParam();
  EXPECT_EQ(platform::decodeFileText(c.bytes, platform::FileText::Windows1252), c.windows1252);
  EXPECT_EQ(platform::decodeFileText(c.bytes, platform::FileText::Utf8WhenValid), c.utf8WhenValid);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FileReading,
    ::testing::Values(ReadingCase{"Ascii", "Bohrung 5", "Bohrung 5", "Bohrung 5"},
                      // Written by the program: Windows-1252 bytes that happen to form UTF-8 of characters
                      // Windows-1252 lacks (U+063D, U+063C, U+0100, U+2123, an emoji).
                      ReadingCase{"WrittenHalfInch", "\xD8\xBD\"", "Ø½\"", "\u063D\""},
                      ReadingCase{"WrittenQuarterInchHole", "\xD8\xBC\" Bohrung", "Ø¼\" Bohrung", "\u063C\" Bohrung"},
                      ReadingCase{"WrittenAboveLatin1", "\xC4\x80", "Ä€", "\u0100"},
                      ReadingCase{"WrittenAboveTradeMark", "\xE2\x84\xA3", "â„£", "\u2123"},
                      ReadingCase{"WrittenBeyondTheBmp", "\xF0\x9F\x98\x80", "ðŸ˜€", "\U0001F600"},
                      // A C1 control is no character the program writes either.
                      ReadingCase{"WrittenEuroAfterA", "\xC2\x80", "Â€", "\u0080"},
                      // One such character decides for the whole file, spelled pairs elsewhere included.
                      ReadingCase{"WrittenPairAndHalfInch", "\xC3\xA9\r\n\xD8\xBD", "Ã©\r\nØ½", "é\r\n\u063D"},
                      ReadingCase{"WrittenNoUtf8", "Gr\xF6\xDF\x65 10 \xB0", "Größe 10 °", "Größe 10 °"},
                      ReadingCase{"WrittenCutShort", "Bohrung \xC3", "Bohrung Ã", "Bohrung Ã"},
                      // Saved by an editor as UTF-8.
                      ReadingCase{"EditorLatin1", "Größe 10 °", "Größe 10 °", "Größe 10 °"},
                      ReadingCase{"EditorWindows1252Only", "€ Œ ™ ’ ÿ", "€ Œ ™ ’ ÿ", "€ Œ ™ ’ ÿ"},
                      ReadingCase{"EditorOmega", "Größe Ω", "GrÃ¶ÃŸe Î©", "Größe Ω"},
                      // Typed texts made only of Windows-1252 spellings of UTF-8: read as what they spell.
                      ReadingCase{"SpelledEAcute", "\xC3\xA9", "é", "é"},
                      ReadingCase{"SpelledDegree", "\xC2\xB0", "°", "°"},
                      ReadingCase{"SpelledQuote", "\xE2\x80\x99", "’", "’"},
                      ReadingCase{"SpelledLatin1Ends", "\xC2\xA0\xC3\xBF", "\u00A0ÿ", "\u00A0ÿ"},
                      ReadingCase{"SpelledTradeMark", "\xE2\x84\xA2", "™", "™"}),
    [](const ::testing::TestParamInfo<ReadingCase>& row) { return std::string(row.param.id); });

// The bytes that decide lie anywhere: after a run of ASCII of any length, and at the file's end.
TEST(TextCodec, TheDecidingBytesCountWhereverTheyLie) {
  for (std::size_t before = 0; before <= 17; ++before) {
    for (std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{9}}) {
      const std::string ascii(before, 'x');
      const std::string tail(after, 'y');
      const std::string halfInch = ascii + "\xD8\xBD" + tail;
      EXPECT_EQ(platform::decodeFileText(halfInch, platform::FileText::Windows1252), ascii + "Ø½" + tail) << before;
      const std::string editor = ascii + "é" + tail;
      EXPECT_EQ(platform::decodeFileText(editor, platform::FileText::Windows1252), editor) << before;
      EXPECT_FALSE(platform::isValidUtf8(ascii + "\xFF" + tail)) << before;
    }
  }
}

// Every text of two characters beyond ASCII that the program can write reads back as it was
// written, unless its bytes spell UTF-8 of a Windows-1252 character (see testsupport::readBack).
TEST(TextCodec, EveryPairOfCharactersReadsBackUnlessItSpellsUtf8) {
  std::vector<std::string> characters;
  for (int b = 0x80; b < 0x100; ++b) {
    if (const auto c = testsupport::iconvText("UTF-8", "WINDOWS-1252", std::string(1, static_cast<char>(b))))
      characters.push_back(*c);
  }
  ASSERT_EQ(characters.size(), 123u);
  int spelled = 0;
  for (const std::string& first : characters) {
    for (const std::string& second : characters) {
      const std::string typed = first + second;
      const std::string read = platform::decodeFileText(platform::utf8ToCp1252(typed), platform::FileText::Windows1252);
      ASSERT_EQ(read, testsupport::readBack(typed)) << typed;
      spelled += read != typed ? 1 : 0;
    }
  }
  // "Â" before the 32 characters of 0xA0 to 0xBF, "Ã" before the 59 of 0x80 to 0xBF (the five
  // undefined bytes are none), and "Å", "Æ" or "Ë" before the ten that spell Œ œ Š š Ÿ Ž ž ƒ ˆ ˜.
  EXPECT_EQ(spelled, 32 + 59 + 10);
}

TEST(TextCodec, LowerLatinFoldsAsciiAndUmlautsOnly) {
  EXPECT_EQ(platform::lowerLatin("XWERKSTÜCKNULLPUNKT"), "xwerkstücknullpunkt");
  EXPECT_EQ(platform::lowerLatin("Modul=5"), "modul=5");
  EXPECT_EQ(platform::lowerLatin("ß×"), "ß×");
}

TEST(TextCodec, SplitsTextIntoItsCharactersAndKeepsStrayBytesApart) {
  EXPECT_EQ(platform::utf8Characters("Ä°a"), (std::vector<std::string>{"Ä", "°", "a"}));
  EXPECT_EQ(platform::utf8Characters("a\xE4;"), (std::vector<std::string>{"a", "\xE4", ";"}));
  EXPECT_TRUE(platform::utf8Characters("").empty());
}

}  // namespace
