#pragma once
// The attribution services' server-to-server settings, from `attribution.json` in the data
// folder with the environment over it, key by key:
//
//   {"singularKey": "...", "singularUrl": "...", "tenjinKey": "...", "tenjinUrl": "...",
//    "appId": "...", "singularPlatform": "...", "tenjinPlatform": "..."}   ("platform": both)
//   BV_SINGULAR_KEY, BV_SINGULAR_URL, BV_TENJIN_KEY, BV_TENJIN_URL
//
// A service without a key sends nothing (its events still go to the local log). Keys are
// never logged: Describe() says only whether one is set. A malformed file or value logs
// one line naming it (never its content) and is ignored.

#include <filesystem>
#include <functional>
#include <string>

namespace brightvale {

struct AttributionSettings {
  std::string singularKey, tenjinKey;  // secrets
  std::string singularUrl = "https://s2s.singular.net";
  std::string tenjinUrl = "https://track.tenjin.com";
  std::string appId = "com.brightvale.tiles";  // reverse-DNS app id / bundle id
  // The documented desktop values: Singular's p=pc, Tenjin's platform=windows (its only
  // desktop platform; it documents none for Linux).
  std::string singularPlatform = "pc";
  std::string tenjinPlatform = "windows";

  bool singularConfigured() const { return !singularKey.empty(); }
  bool tenjinConfigured() const { return !tenjinKey.empty(); }
  std::string Describe() const;
};

using SettingsEnv = std::function<const char*(const char*)>;

AttributionSettings LoadAttributionSettings(const std::filesystem::path& dataDir, const SettingsEnv& env);

inline constexpr const char* kAttributionSettingsFile = "attribution.json";

// Shared by the small settings files of the live services: reads a JSON object from
// `file` (absent: empty object) and hands each string value of `keys` to `take`; a value of
// another type, or a file that is not an object, logs one line with `who` and the file.
void ReadStringSettings(const std::filesystem::path& file, const char* who,
                        const std::function<void(const std::string& key, const std::string& value)>& take);

bool IsHttpUrl(const std::string& url);

}  // namespace brightvale
