#pragma once
// Percent-encoding for query values and path parts, over curl's escaping, so every
// address the game builds encodes the same way.

#include <string>
#include <string_view>

namespace bv::net {

// Every byte except A-Z a-z 0-9 - . _ ~ becomes %XX (upper-case hex).
std::string urlEncode(std::string_view text);

}  // namespace bv::net
