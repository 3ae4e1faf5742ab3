#include "game/offerwall/offerwall_address.h"

#include "engine/net/url_encode.h"

namespace brightvale {

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The root without a trailing '/', so the fixed paths join it cleanly.
std::string Root(const std::string& root) {
  std::string r = root;
  while (!r.empty() && r.back() == '/') r.pop_back();
  return r;
}

}  // namespace

bool IsWebAddress(std::string_view a) {
  size_t rest = 0;
  if (StartsWithNoCase(a, "https://"))
    rest = 8;
  else if (StartsWithNoCase(a, "http://"))
    rest = 7;
  else
    return false;
  if (a.size() == rest || a[rest] == '/' || a[rest] == '?' || a[rest] == '#') return false;
  for (const char ch : a) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

std::string EncodeSpaces(std::string_view address) {
  std::string out;
  for (const char c : address) {
    if (c == ' ')
      out += "%20";
    else
      out += c;
  }
  return out;
}

std::optional<std::string> BitlabsAddress(const OfferwallSettings& s, std::string_view deviceId) {
  if (!s.bitlabs.configured()) return std::nullopt;
  return Root(s.bitlabs.root) + "?uid=" + bv::net::urlEncode(deviceId) +
         "&token=" + bv::net::urlEncode(s.bitlabs.token);
}

std::optional<std::string> ToroxAddress(const OfferwallSettings& s, std::string_view deviceId) {
  if (!s.torox.configured()) return std::nullopt;
  return Root(s.torox.root) + "/ifr/show/" + s.torox.first + "/" + bv::net::urlEncode(deviceId) + "/" +
         s.torox.second;
}

std::optional<std::string> AyetAddress(const OfferwallSettings& s, std::string_view deviceId) {
  if (!s.ayet.configured()) return std::nullopt;
  return Root(s.ayet.root) + "/offers/web_offerwall/" + s.ayet.wall +
         "?external_identifier=" + bv::net::urlEncode(deviceId);
}

}  // namespace brightvale
