#pragma once
// The offer walls' addresses and the one rule for what may leave the game as an address.
//
// Each wall's address is its provider root (a setting) with a fixed path and query:
//   BitLabs  <root>?uid=<device id>&token=<token>
//   Torox    <root>/ifr/show/<first number>/<device id>/<second number>
//   ayeT     <root>/offers/web_offerwall/<wall number>?external_identifier=<device id>
// The device id and the token are percent-encoded (RFC 3986 unreserved characters stay),
// so an identifier holding '&', '/', '#' or spaces cannot change the address's shape.
// Only http and https addresses are ever handed to the system browser or the web view:
// the address a page redirected to is set by the page and may name any scheme.

#include <optional>
#include <string>
#include <string_view>

#include "game/offerwall/offerwall_settings.h"

namespace brightvale {

// http:// or https:// (any case) followed by a host, with no space or control character.
bool IsWebAddress(std::string_view address);

// Every space as "%20", the rest unchanged (the web view's last touch before loading).
std::string EncodeSpaces(std::string_view address);

// The wall's address, or none when the provider is not configured.
std::optional<std::string> BitlabsAddress(const OfferwallSettings& s, std::string_view deviceId);
std::optional<std::string> ToroxAddress(const OfferwallSettings& s, std::string_view deviceId);
std::optional<std::string> AyetAddress(const OfferwallSettings& s, std::string_view deviceId);

}  // namespace brightvale
