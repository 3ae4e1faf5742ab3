#include "game/analytics/install_attribution.h"

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/net/curl_transport.h"
#include "game/analytics/attribution_channel.h"
#include "game/analytics/singular_manager.h"
#include "game/analytics/tenjin_manager.h"

namespace brightvale {

void InstallAttribution(bv::World& world, const AttributionOptions& options) {
  if (TenjinManager::Instance && SingularManager::Instance) return;
  const SettingsEnv env =
      options.env ? options.env : SettingsEnv([](const char* n) { return std::getenv(n); });
  const AttributionSettings settings = LoadAttributionSettings(options.dataDir, env);
  bv::log::info("Attribution: ", settings.Describe());

  // Without a data folder (tests that build no player store) nothing is written to disk.
  std::shared_ptr<EventLog> log;
  if (!options.dataDir.empty()) log = std::make_shared<EventLog>(options.dataDir / kEventLogFile);
  std::shared_ptr<EventQueue> queue;
  if (!options.dataDir.empty() && (settings.singularConfigured() || settings.tenjinConfigured()))
    queue = std::make_shared<EventQueue>(options.dataDir / kEventQueueFile);

  bv::Object& o = world.createObject("Attribution");
  auto clock = [&world] { return world.clock().unscaledTime(); };
  auto client = [&](S2SService service, const std::string& url,
                    const std::string& key) -> std::unique_ptr<S2SClient> {
    if (key.empty() || !queue) return nullptr;
    S2SConfig c;
    c.service = service;
    c.baseUrl = url;
    c.key = key;
    c.appId = settings.appId;
    c.platform = service == S2SService::Singular ? settings.singularPlatform : settings.tenjinPlatform;
    c.appVersion = options.appVersion;
    c.retryBase = options.retryBase;
    c.installationId = queue->Meta(
        service == S2SService::Singular ? "singular_sdid" : "tenjin_installation_id", EventQueue::NewUuid());
    auto transport =
        options.makeTransport ? options.makeTransport() : std::make_unique<bv::net::CurlTransport>();
    return std::make_unique<S2SClient>(queue, std::move(transport), std::move(c), clock);
  };

  auto& tenjin = o.addComponent<TenjinManager>();
  tenjin.SetSink(std::make_unique<AttributionChannel>(
      "tenjin", log, queue, client(S2SService::Tenjin, settings.tenjinUrl, settings.tenjinKey)));
  auto& singular = o.addComponent<SingularManager>();
  singular.SetSink(std::make_unique<AttributionChannel>(
      "singular", log, queue, client(S2SService::Singular, settings.singularUrl, settings.singularKey)));
  o.addComponent<Main>();
  world.surviveLoads(o);
}

}  // namespace brightvale
