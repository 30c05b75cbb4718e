// Windows-1252 as the C library's iconv knows it, an account of the code page apart from the
// program's own tables; and what a typed text reads back as from a document the program saved.
//
// Thread context: any thread; each call opens its own conversion. Nothing blocks.
#pragma once

#include <iconv.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testsupport {

// The bytes converted from the encoding `from` to `to`; nullopt when they are not valid in
// `from` or hold a character `to` lacks. Windows-1252 lacks its five undefined bytes and every
// C1 control.
inline std::optional<std::string> iconvText(const char* to, const char* from, std::string_view bytes) {
  const iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no iconv from ") + from + " to " + to);
  std::string in(bytes);
  std::string out(bytes.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  const bool ok = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
  ::iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

inline std::optional<std::string> windows1252Of(std::string_view utf8) {
  return iconvText("WINDOWS-1252", "UTF-8", utf8);
}

// What a typed text (UTF-8 of Windows-1252 characters) reads back as from a document that holds
// no other character beyond ASCII. That is the text itself, with one exception no reading can
// avoid: when its Windows-1252 bytes are in turn UTF-8 of Windows-1252 characters ("Ã©" is C3 A9,
// the UTF-8 of "é"), the file cannot be told from one an editor saved as UTF-8, and the text
// reads as the characters it spells.
inline std::string readBack(const std::string& typed) {
  const std::optional<std::string> bytes = windows1252Of(typed);
  if (!bytes) throw std::invalid_argument("no Windows-1252 text: " + typed);
  const bool beyondAscii = std::any_of(bytes->begin(), bytes->end(), [](char c) { return (c & 0x80) != 0; });
  return beyondAscii && windows1252Of(*bytes) ? *bytes : typed;
}

}  // namespace testsupport
