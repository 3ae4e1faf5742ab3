#include "game/services/connectivity_settings.h"

#include "engine/base/log.h"
#include "engine/net/url_encode.h"
#include "game/analytics/attribution_settings.h"

namespace brightvale {

ConnectivitySettings LoadConnectivitySettings(const std::filesystem::path& dataDir,
                                              const std::function<const char*(const char*)>& env) {
  ConnectivitySettings s;
  auto set = [&](const std::string& key, const std::string& value, const char* from) {
    auto url = [&](std::string& out) {
      if (IsHttpUrl(value))
        out = value;
      else
        bv::log::warn("Connectivity: ", key, " from ", from, " is not an http(s) address; keeping ", out);
    };
    if (key == "probeUrl" || key == "BV_PROBE_URL")
      url(s.probeUrl);
    else if (key == "storeHost" || key == "BV_STORE_HOST")
      url(s.storeHost);
    else if (key == "packageId" || key == "BV_PACKAGE_ID")
      s.packageId = value;
    else
      bv::log::warn("Connectivity: unknown setting '", key, "' in ", from, "; ignored");
  };
  if (!dataDir.empty())
    ReadStringSettings(
        dataDir / kConnectivitySettingsFile, "Connectivity",
        [&](const std::string& k, const std::string& v) { set(k, v, kConnectivitySettingsFile); });
  for (const char* name : {"BV_PROBE_URL", "BV_STORE_HOST", "BV_PACKAGE_ID"}) {
    const char* v = env ? env(name) : nullptr;
    if (v && *v) set(name, v, "the environment");
  }
  return s;
}

std::string StorePageUrl(const ConnectivitySettings& s) {
  std::string host = s.storeHost;
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host + "/store/apps/details?id=" + bv::net::urlEncode(s.packageId);
}

}  // namespace brightvale
