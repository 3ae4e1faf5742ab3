#include "game/play/play_flows.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "game/backend/playfab_manager.h"
#include "game/play/rate_open.h"
#include "game/play/shop_open.h"
#include "game/services/ad_manager.h"

namespace brightvale {

void PlayFlows::OpenSkipPopup(PlayControls& play) { play.OpenSkipLevelPopup(); }

void PlayFlows::ShowNotification(const std::string& text) { bv::log::info("Notice: ", text); }

void LoadMenuScene(bv::World& world) {
  if (world.scenes().has("Menu")) {
    world.scenes().load("Menu");
    return;
  }
  Config::GetCurrLevel();
  bv::log::warn("No \"Menu\" scene in this build; playing the stored level ", Config::currLevel, " instead");
  Config::isSelectLevel = true;
  Config::currSelectLevel = Config::currLevel;
  world.scenes().load("Play");
}

void RequestTargetLevel(int level, const std::function<void(bool accepted)>& onDone) {
  if (PlayfabManager::Instance) {
    PlayfabManager::Instance->TargetLevel(level, onDone);
    return;
  }
  bv::log::debug("Backend target level ", level, ": no backend client in this run, accepted");
  // A local raise: marked ahead of the backend, so the next run's first read keeps it.
  if (level > Config::currLevel) Config::SetCurrLevel(level, false);
  if (onDone) onDone(true);
}

void StandInPlayFlows::HideBanner() {
  if (AdManager::Instance) AdManager::Instance->HideBanner();
}

void StandInPlayFlows::OpenPausePopup(PlayControls& play, int level) {
  bv::log::info("Pause popup for level ", level, ": none in this scene, play goes on");
  play.SetUnPause();
}

void StandInPlayFlows::OpenBuyItemPopup(PlayControls& play, Config::ITEMHELP_TYPE type) {
  bv::log::info("Purchase popup for ", Config::Name(type), ": none in this scene, play goes on");
  play.SetUnPause();
}

void StandInPlayFlows::OpenShopPopup(PlayControls& play) {
  if (ShopOpener::open) ShopOpener::open(play.PlayWorld());
}

void StandInPlayFlows::OpenRatePopup() {
  if (RateOpener::open && PlayControls::instance)
    RateOpener::open(PlayControls::instance->PlayWorld());
  else
    bv::log::info("Rating popup: none in this scene");
}

void StandInPlayFlows::TargetLevel(int level, std::function<void(bool accepted)> onDone) {
  RequestTargetLevel(level, onDone);
}

void StandInPlayFlows::ShowRewardedAd(std::function<void()> onReward, std::function<void()> onNotRewarded,
                                      std::weak_ptr<const void> owner) {
  RequestRewardedAd(std::move(onReward), std::move(onNotRewarded), owner);
}

void StandInPlayFlows::ShowWinPopup(PlayControls&, int level, int stars) {
  bv::log::info("Win popup for level ", level, " (", stars, " stars): none in this scene");
}

void StandInPlayFlows::ShowLosePopup(PlayControls&, int level, bool isRevive) {
  bv::log::info("Lose popup for level ", level, isRevive ? " (revived before)" : "", ": none in this scene");
}

}  // namespace brightvale
