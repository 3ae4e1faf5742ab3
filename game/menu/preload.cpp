#include "game/menu/preload.h"

#include "engine/base/log.h"
#include "engine/platform/open_url.h"
#include "game/analytics/install_attribution.h"
#include "game/analytics/singular_manager.h"
#include "game/analytics/tenjin_manager.h"
#include "game/backend/install_backend.h"
#include "game/config/jump_skip_button_checker.h"
#include "game/config/player_state.h"
#include "game/menu/level_select.h"
#include "game/menu/menu_manager.h"
#include "game/offerwall/offerwall_popup.h"
#include "game/play/shop_open.h"
#include "game/popups/achievements/achievements_popup.h"
#include "game/popups/common/notification_popup.h"
#include "game/popups/shop/shop_popup.h"
#include "game/services/ad_services.h"
#include "game/services/connectivity_install.h"
#include "game/services/first_three_minutes.h"
#include "game/sound/sound_players.h"
#include "game/ui/options_look.h"

namespace brightvale {

namespace {

// Addresses go to the system browser through the engine's opener (recorded in headless runs).
std::function<bool(const std::string&)> SystemOpener(bv::World& w) {
  return [world = &w](const std::string& url) {
    const auto r = world->system<bv::UrlOpener>().open(url);
    return r == bv::UrlOpener::Result::Launched || r == bv::UrlOpener::Result::Recorded;
  };
}

}  // namespace

void CreateLongLivedServices(bv::World& w, const LongLivedOptions& options) {
  if (!SoundManager::instance) CreateSoundManager(w);
  if (!MusicManager::instance) CreateMusicManager(w);
  EnsureOptionsLook(w);
  InstallAdServices(w);
  EnsureNotificationPopup(w);
  if (!MenuManager::firstMinutesFinished)
    MenuManager::firstMinutesFinished = [] {
      return !FirstThreeMinutes::Instance || FirstThreeMinutes::Instance->isFinished;
    };
  if (!PlayfabManager::Instance) {
    BackendOptions backend;
    if (const bv::PrefStore* store = attachedPlayerState().store)
      backend.dataDir = store->file().parent_path();
    backend.assetsDir = options.assetsDir;
    InstallBackend(w, backend);
  }
  {
    AttributionOptions attribution;
    if (const bv::PrefStore* store = attachedPlayerState().store)
      attribution.dataDir = store->file().parent_path();
    InstallAttribution(w, attribution);
    LiveChecksOptions checks;
    checks.dataDir = attribution.dataDir;
    checks.openUrl = SystemOpener(w);
    InstallLiveChecks(w, checks);
  }
  if (!StarBlockers::provider)
    StarBlockers::provider = [] {
      std::vector<LevelBlocker> out;
      if (PlayfabManager::Instance)
        for (const PlayfabBlocker& b : PlayfabManager::Instance->currentBlockers)
          out.push_back({b.levelToBlock, b.starNeed});
      return out;
    };
  if (!OfferwallServices::openAddress) OfferwallServices::openAddress = SystemOpener(w);
  if (!AchievementPopup::reportEvent)
    AchievementPopup::reportEvent = [](const std::string& eventName) {
      if (TenjinManager::Instance) TenjinManager::Instance->CustomEvent(eventName);
      if (SingularManager::Instance) SingularManager::Instance->CustomEvent(eventName);
    };
  JumpSkipButtonChecker::Ensure(w);
  if (!ShopOpener::open) ShopOpener::open = [](bv::World& world) { OpenShopPopup(world); };
}

void PreLoadScenManager::Start() {
  // Diagnostics stay out of a player's run; warnings and errors still show.
  if (bv::log::minLevel() < bv::LogLevel::Warning) bv::log::setMinLevel(bv::LogLevel::Warning);
  world().scenes().load("LoadScene");
}

}  // namespace brightvale
