#pragma once
// Settings of the connectivity probe and the store page, from `connectivity.json` in the
// data folder with the environment over it:
//
//   {"probeUrl": "...", "storeHost": "...", "packageId": "..."}
//   BV_PROBE_URL, BV_STORE_HOST, BV_PACKAGE_ID
//
// A value that is not an http(s) address (probe, store host) logs one line and keeps the
// default.

#include <filesystem>
#include <functional>
#include <string>

namespace brightvale {

struct ConnectivitySettings {
  std::string probeUrl = "https://connectivitycheck.gstatic.com/generate_204";
  std::string storeHost = "https://play.google.com";
  std::string packageId = "com.brightvale.tiles";
};

ConnectivitySettings LoadConnectivitySettings(const std::filesystem::path& dataDir,
                                              const std::function<const char*(const char*)>& env);

// The store's web host + "/store/apps/details?id=" + the package id (URL-encoded).
std::string StorePageUrl(const ConnectivitySettings& s);

inline constexpr const char* kConnectivitySettingsFile = "connectivity.json";

}  // namespace brightvale
