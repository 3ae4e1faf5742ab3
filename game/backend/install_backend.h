#pragma once
// Creates the backend client for the run: PlayfabManager on an object that survives
// scene loads, talking to the hosted backend when a title id is configured (settings
// file or environment, backend_settings.h) and to the embedded backend otherwise. The
// manager takes over the player state's backend hand-off; call once the player state
// is attached, from the first scene.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "game/backend/backend.h"
#include "game/backend/backend_settings.h"
#include "game/backend/playfab_manager.h"
#include "game/config/build_version.h"

namespace brightvale {

struct BackendOptions {
  std::filesystem::path dataDir;    // the settings file and the embedded backend's file
  std::filesystem::path assetsDir;  // bundled title data: <assetsDir>/backend/title_data.json
  std::string deviceId;             // empty: the identifier kept in the player store
  std::string gameVersion = kGameVersion;
  EnvLookup env;  // empty: the process environment
  // Tests: the backend to use instead of the configured one.
  std::function<std::unique_ptr<Backend>(bv::World&)> makeBackend;
};

// Returns the live manager (the existing one if already installed).
PlayfabManager& InstallBackend(bv::World& world, const BackendOptions& options);

// The device's unique identifier: made once (random) and kept in the player store under
// "deviceId"; without a store, a fresh one for this run (logged).
std::string DeviceIdentifier();

}  // namespace brightvale
