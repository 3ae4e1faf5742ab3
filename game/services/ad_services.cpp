#include "game/services/ad_services.h"

#include "engine/core/world.h"
#include "game/config/player_state.h"
#include "game/services/ad_manager.h"
#include "game/services/first_three_minutes.h"
#include "game/services/local_ad_provider.h"

namespace brightvale {

AdManager& InstallAdServices(bv::World& world) {
  if (!FirstThreeMinutes::Instance) {
    bv::Object& o = world.createObject("FirstThreeMinutes");
    o.addComponent<FirstThreeMinutes>();
    world.surviveLoads(o);
  }
  if (AdManager::Instance) return *AdManager::Instance;

  std::filesystem::path dataDir;
  if (const bv::PrefStore* store = attachedPlayerState().store) dataDir = store->file().parent_path();

  bv::Object& o = world.createObject("AdManager");
  o.setActive(false);  // configured before it wakes
  auto& ads = o.addComponent<AdManager>();
  ads.bannerAdUnitId = "test-banner";
  ads.interstitialAdUnitId = "test-interstitial";
  ads.rewardedAdUnitId = "test-rewarded";
  ads.SetProvider(std::make_unique<LocalAdProvider>(world, LoadLocalAdSettings(dataDir)));
  world.surviveLoads(o);
  o.setActive(true);
  return ads;
}

}  // namespace brightvale
