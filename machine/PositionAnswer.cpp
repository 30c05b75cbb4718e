// The number of a position answer.
#include "PositionAnswer.h"

#include <charconv>

namespace machine {

std::optional<int> positionswert(std::string_view afterHead, char endByte) {
  // A position taken from a garbled answer would pass for the machine's: the next relative move
  // would start from where the machine is not. Only a whole number is a position.
  if (afterHead.empty() || afterHead.back() != endByte) return std::nullopt;
  std::string_view text = afterHead.substr(0, afterHead.size() - 1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int steps = 0;
  const char* const end = text.data() + text.size();
  const auto [stopped, error] = std::from_chars(text.data(), end, steps);
  if (text.empty() || error != std::errc() || stopped != end) return std::nullopt;
  return steps;
}

}  // namespace machine
