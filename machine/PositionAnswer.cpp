// The number of a position answer.
#include "PositionAnswer.h"

#include <algorithm>
#include <charconv>

namespace machine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int> positionswert(std::string_view afterHead, char endByte) {
  // A position taken from a garbled answer would pass for the machine's: the next relative move
  // would start from where the machine is not. Only a whole number is a position.
  if (afterHead.empty() || afterHead.back() != endByte) return std::nullopt;
  std::string_view text = afterHead.substr(0, afterHead.size() - 1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // One sign at most: "+-4000" is no number, though from_chars would take the "-4000" after the '+'.
  const bool hasSign = !text.empty() && (text.front() == '+' || text.front() == '-');
  const std::string_view digits = hasSign ? text.substr(1) : text;
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit)) return std::nullopt;
  // from_chars takes a '-' but no '+'.
  if (text.front() == '+') text.remove_prefix(1);
  int steps = 0;
  const char* const end = text.data() + text.size();
  const auto [stopped, error] = std::from_chars(text.data(), end, steps);
  if (error != std::errc() || stopped != end) return std::nullopt;
  return steps;
}

}  // namespace machine
