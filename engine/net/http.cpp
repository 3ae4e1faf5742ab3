#include "engine/net/http.h"

#include <algorithm>
#include <cctype>

namespace bv::net {

std::string_view toString(HttpError e) {
  switch (e) {
    case HttpError::None:
      return "none";
    case HttpError::Timeout:
      return "timeout";
    case HttpError::ConnectFailed:
      return "connection failed";
    case HttpError::Truncated:
      return "truncated answer";
    case HttpError::TooLarge:
      return "answer too large";
    case HttpError::Cancelled:
      return "cancelled";
    case HttpError::Failed:
      return "transport failure";
  }
  return "unknown";
}

const std::string* HttpResponse::header(std::string_view name) const {
  auto same = [&](const std::string& n) {
    return n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) ==
                    std::tolower(static_cast<unsigned char>(b));
           });
  };
  for (const auto& [n, v] : headers)
    if (same(n)) return &v;
  return nullptr;
}

}  // namespace bv::net
