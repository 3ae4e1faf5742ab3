#pragma once
// The offer-wall providers' account settings: `offerwall.json` in the data folder, then
// the environment over it, value by value:
//
//   offerwall.json                                  variable
//   {"bitlabs": {"root": "https://...", "token": "..."},   BV_BITLABS_URL, BV_BITLABS_TOKEN
//    "torox":   {"root": "https://...", "first": "12345", "second": "12345"},
//                                                   BV_TOROX_URL, BV_TOROX_FIRST, BV_TOROX_SECOND
//    "ayet":    {"root": "https://...", "wall": "12345"},      BV_AYET_URL, BV_AYET_WALL
//    "youmi":   {"appId": "1234567"}}                           BV_YOUMI_APP_ID
//
// A root must be an http or https address without query or fragment; the numbers are
// digits (JSON numbers or text). A provider lacking any of its values is not configured
// and its button says the wall is unavailable. A bad file or value logs one line naming
// it (never a token's value) and is left out. Nothing ships configured: the accounts are
// the operator's.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brightvale {

struct OfferwallSettings {
  struct Bitlabs {
    std::string root, token;
    bool configured() const { return !root.empty() && !token.empty(); }
  } bitlabs;
  struct Torox {
    std::string root, first, second;
    bool configured() const { return !root.empty() && !first.empty() && !second.empty(); }
  } torox;
  struct Ayet {
    std::string root, wall;
    bool configured() const { return !root.empty() && !wall.empty(); }
  } ayet;
  std::string youmiAppId;
};

// The environment as the settings read it (tests pass their own).
using OfferwallEnv = std::function<std::optional<std::string>(const char* name)>;
OfferwallEnv OfferwallProcessEnvironment();

inline constexpr const char* kOfferwallSettingsFile = "offerwall.json";

// `fileText` is the file's content (empty: no file); `source` names it in log lines.
OfferwallSettings ParseOfferwallSettings(std::string_view fileText, std::string_view source,
                                         const OfferwallEnv& env);
// Reads offerwall.json from the data folder (empty path: none) and the process environment.
OfferwallSettings LoadOfferwallSettings(const std::filesystem::path& dataDir);

}  // namespace brightvale
