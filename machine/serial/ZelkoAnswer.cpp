// The error answer of the text protocol controllers.
#include "ZelkoAnswer.h"

#include <cctype>

#include "ZelkoLineAccount.h"

namespace machine {

// Parses an error answer of the form 'E', one to four digits, then kZelkoBel; any other text, such
// as "E" with no digits, yields no code.
std::optional<int> errorAnswerCode(const std::string& answer) {
  if (answer.size() < 3 || answer.size() > 6 || answer.front() != 'E' || answer.back() != kZelkoBel)
    return std::nullopt;
  int n = 0;
  for (std::size_t i = 1; i + 1 < answer.size(); ++i) {
    // Any non-digit between the E and the bell rejects the whole answer; four digits at most
    // cannot overflow.
    if (!std::isdigit(static_cast<unsigned char>(answer[i]))) return std::nullopt;
    n = n * 10 + (answer[i] - '0');
  }
  // For example, "E12" followed by the bell returns kErrorCodeBase + 12.
  return kErrorCodeBase + n;
}

}  // namespace machine
