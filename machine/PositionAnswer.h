// The number in a controller's answer to a position query ("@L<axis>"), read alike for the
// synchronous modules and the protocol controllers.
//
// Thread context: a pure function; any thread.
#pragma once

#include <optional>
#include <string_view>

namespace machine {

// The step count in `afterHead`, the answer's text after its head "@L<axis>" up to and including
// the byte that ends the answer (`endByte`: CR for the synchronous modules, ACK for the protocol
// controllers). Blanks around the number are taken; between them one optional sign ('+' or '-')
// and decimal digits. An answer not ended by `endByte`, without a number, with a second sign or
// anything else beside it, or with a value beyond 32 bits is no position: nullopt.
std::optional<int> positionswert(std::string_view afterHead, char endByte);

}  // namespace machine
