#pragma once
// Percent-encoding for query values and path parts, so every address the game builds encodes
// the same way (RFC 3986's unreserved set, as curl_easy_escape does; written here so that
// building an address does not load libcurl).

#include <string>
#include <string_view>

namespace bv::net {

// Every byte except A-Z a-z 0-9 - . _ ~ becomes %XX (upper-case hex).
std::string urlEncode(std::string_view text);

}  // namespace bv::net
