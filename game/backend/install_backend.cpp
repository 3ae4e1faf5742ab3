#include "game/backend/install_backend.h"

#include <random>

#include "engine/base/log.h"
#include "engine/net/curl_transport.h"
#include "game/backend/bundled_title.h"
#include "game/backend/local_backend.h"
#include "game/backend/rest_backend.h"
#include "game/config/player_state.h"

namespace brightvale {
namespace {

std::string randomId() {
  std::random_device rd;
  std::uniform_int_distribution<int> hex(0, 15);
  std::string id;
  for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[hex(rd)];
  return id;
}

bool plausibleId(std::string_view id) {
  if (id.empty() || id.size() > 100) return false;
  for (unsigned char c : id)
    if (c <= 0x20 || c >= 0x7f) return false;
  return true;
}

}  // namespace

std::string DeviceIdentifier() {
  if (!attachedPlayerState().store) {
    bv::log::warn("Backend: no player store; this run uses a new device identifier");
    return randomId();
  }
  if (auto v = StoredDeviceId(); v && plausibleId(*v)) return *v;
  if (HasStoredDeviceId())
    bv::log::warn("Backend: the stored device identifier is unusable; making a new one");
  std::string id = randomId();
  StoreDeviceId(id);
  return id;
}

PlayfabManager& InstallBackend(bv::World& world, const BackendOptions& options) {
  if (PlayfabManager::Instance) return *PlayfabManager::Instance;
  const BundledTitle title = LoadBundledTitle(options.assetsDir / "backend" / "title_data.json");
  std::unique_ptr<Backend> backend;
  if (options.makeBackend) backend = options.makeBackend(world);
  if (!backend) {
    const BackendSettings settings = options.env ? LoadBackendSettings(options.dataDir, options.env)
                                                 : LoadBackendSettings(options.dataDir);
    bv::log::info("Backend: ", settings.Describe());
    if (settings.hosted()) {
      RestBackendOptions rest;
      rest.titleId = settings.titleId;
      rest.baseUrl = settings.baseUrl;
      rest.userAgent = DefaultUserAgent(options.gameVersion);
      rest.defaultCountry = settings.country;
      bv::World* w = &world;
      backend = std::make_unique<RestBackend>(std::make_unique<bv::net::CurlTransport>(), rest,
                                              [w] { return w->clock().unscaledTime(); });
    } else {
      backend = std::make_unique<LocalBackend>(LocalBackendOptions{options.dataDir, title, settings.country});
    }
  }
  bv::Object& o = world.createObject("PlayfabManager");
  PlayfabManager& manager = o.addComponent<PlayfabManager>();
  manager.gameVersion = options.gameVersion;
  manager.SetUp(std::move(backend), options.deviceId.empty() ? DeviceIdentifier() : options.deviceId,
                title.titleData);
  world.surviveLoads(o);
  return manager;
}

}  // namespace brightvale
