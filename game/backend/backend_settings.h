#pragma once
// Which backend the game talks to, from a settings file in the data folder and the
// environment (the environment wins, key by key):
//
//   <data folder>/backend.json   {"titleId": "...", "secretKey": "...", "baseUrl": "...", "country": "..."}
//   BV_BACKEND_TITLE_ID, BV_BACKEND_SECRET, BV_BACKEND_URL, BV_BACKEND_COUNTRY
//
// A title id selects the hosted backend; without one the embedded backend runs. The
// secret never reaches the log (Describe() leaves it out) and the Client API never
// needs it: it is held only so a configured secret is not mistaken for a title id.
// A malformed file or value is logged (without its content) and ignored.

#include <filesystem>
#include <functional>
#include <string>

namespace brightvale {

struct BackendSettings {
  std::string titleId;    // empty: the embedded backend
  std::string secretKey;  // never logged, never sent by the client
  std::string baseUrl;    // instead of https://<titleId>.playfabapi.com (a proxy, a test server)
  std::string country;    // the embedded backend's answer for the player's country (tiers)

  bool hosted() const { return !titleId.empty(); }
  // One line for the log: which backend, the title and address; never the secret.
  std::string Describe() const;
};

using EnvLookup = std::function<const char*(const char*)>;

BackendSettings LoadBackendSettings(const std::filesystem::path& dataDir, const EnvLookup& env);
// The process environment.
BackendSettings LoadBackendSettings(const std::filesystem::path& dataDir);

inline constexpr const char* kBackendSettingsFile = "backend.json";

}  // namespace brightvale
