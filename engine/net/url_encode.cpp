#include "engine/net/url_encode.h"

#include <curl/curl.h>

#include <climits>
#include <memory>

namespace bv::net {

std::string urlEncode(std::string_view text) {
  // curl reads a length of 0 as "up to the first NUL", and takes an int.
  if (text.empty()) return {};
  std::string out;
  constexpr size_t kChunk = INT_MAX / 4;
  for (size_t at = 0; at < text.size(); at += kChunk) {
    const std::string_view part = text.substr(at, kChunk);
    const std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, part.data(), static_cast<int>(part.size())), &curl_free);
    if (!escaped) return {};
    out += escaped.get();
  }
  return out;
}

}  // namespace bv::net
