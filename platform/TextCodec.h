// Conversion between the program's UTF-8 texts and the Windows-1252 bytes of its files.
//
// Thread context: any thread; no state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Windows-1252 bytes to UTF-8. The five bytes that code page leaves undefined map to the C1
// control of the same value, so every byte sequence converts and converts back unchanged.
std::string cp1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252 bytes; a character that code page cannot hold becomes '?', and a byte
// that is not valid UTF-8 is taken as a Windows-1252 byte as it stands.
std::string utf8ToCp1252(std::string_view text);

bool isValidUtf8(std::string_view bytes);

// The characters of a UTF-8 text, each as the bytes of its code point; a byte that is not part of
// valid UTF-8 stands as a character of its own.
std::vector<std::string> utf8Characters(std::string_view text);

// How the bytes of a text file become the program's UTF-8 text. Either rule reads plain ASCII
// as it lies, and either takes bytes that are no valid UTF-8 as Windows-1252; they differ in
// whether valid UTF-8 is taken as UTF-8.
enum class FileText {
  // Files of other programs, whose UTF-8 may hold any character: valid UTF-8 is taken as UTF-8.
  Utf8WhenValid,
  // Files the program writes in Windows-1252 itself, and files whose bytes go to a controller:
  // valid UTF-8 is taken as UTF-8 (a file an editor saved) only when every character it yields
  // is a printable one of Windows-1252. The program writes no other character, so Windows-1252
  // bytes that happen to form UTF-8 of another one ("Ø½", D8 BD, is U+063D) read as they were
  // written. What no rule can tell apart stays UTF-8: text whose every non-ASCII character
  // belongs to a Windows-1252 spelling of UTF-8 bytes ("Ã©" is C3 A9, the UTF-8 of "é"). A UTF-8
  // file that holds a character Windows-1252 lacks ("Ω") reads as Windows-1252, each of its
  // characters beyond ASCII as the characters of its bytes ("Î©"), and is written back to the
  // same bytes.
  Windows1252,
};

// Whether the rule takes `bytes` as UTF-8 (plain ASCII always is); otherwise they are Windows-1252.
bool readAsUtf8(std::string_view bytes, FileText rule);

// Text of a file read from disk, by the rule.
std::string decodeFileText(std::string_view bytes, FileText rule);

// Lower case of ASCII letters and of the Latin-1 letters (Ä, Ö, Ü, À ... Þ); other text unchanged.
std::string lowerLatin(std::string_view text);

}  // namespace platform
