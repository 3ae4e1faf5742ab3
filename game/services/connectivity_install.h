#pragma once
// Creates CheckInternetConnection and VersionChecker for the run, each on its layout
// (screens/connection, screens/version) as an object that survives scene loads, and hooks
// the version checker to the backend's version check. Call once, from the first scene,
// after the backend is installed.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/net/http.h"

namespace brightvale {

struct LiveChecksOptions {
  std::filesystem::path dataDir;                        // connectivity.json
  std::function<const char*(const char*)> env;          // empty: the process environment
  std::function<bool(const std::string& url)> openUrl;  // empty: the store address is logged
  // Unset: from PlayfabManager (a hosted backend probes; the embedded one does not).
  std::optional<bool> hostedBackend;
  std::function<std::unique_ptr<bv::net::HttpTransport>()> makeTransport;  // default: CurlTransport
  double probeTimeout = 5.0;
};

void InstallLiveChecks(bv::World& world, const LiveChecksOptions& options);

}  // namespace brightvale
