#pragma once
// Creates the attribution wrappers for the run on one object that survives scene loads:
// TenjinManager, SingularManager and Main, over a shared local event log and on-disk
// queue in the data folder, with a server-to-server client for each service whose key is
// configured (attribution_settings.h). Call once, from the first scene.

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/world.h"
#include "engine/net/http.h"
#include "game/analytics/attribution_settings.h"
#include "game/config/build_version.h"

namespace brightvale {

struct AttributionOptions {
  std::filesystem::path dataDir;  // empty: no log, no queue, nothing sent (tests without a store)
  SettingsEnv env;                // empty: the process environment
  // Tests: the transport each configured service uses (default: a CurlTransport each).
  std::function<std::unique_ptr<bv::net::HttpTransport>()> makeTransport;
  double retryBase = 2;
  std::string appVersion = kGameVersion;
};

void InstallAttribution(bv::World& world, const AttributionOptions& options);

}  // namespace brightvale
