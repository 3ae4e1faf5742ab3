#include "game/popups/common/popup_services.h"

#include "engine/base/log.h"
#include "game/popups/common/notification_popup.h"
#include "game/services/ad_manager.h"

namespace brightvale {

namespace {

// An owner never given (empty) differs from one that has expired: only the latter is gone.
bool Gone(const std::weak_ptr<const void>& owner) {
  const std::weak_ptr<const void> none;
  const bool given = owner.owner_before(none) || none.owner_before(owner);
  return given && owner.expired();
}

}  // namespace

void PopupServices::ShowInterstitial(const char* moment) const {
  bv::log::debug("Interstitial asked for: ", moment);
  if (interstitial) {
    interstitial();
  } else if (AdManager::Instance) {
    AdManager::Instance->ShowInterstitial();
  }
}

void PopupServices::ShowRewardedAd(Callback onReward, Callback onNotRewarded,
                                   const std::weak_ptr<const void>& owner) const {
  // Shared by both ends: whichever runs first closes the request for the other.
  auto open = std::make_shared<bool>(true);
  auto guard = [open, owner](Callback& fn) {
    if (!*open) return;
    *open = false;
    if (Gone(owner) || !fn) return;
    auto run = std::move(fn);
    fn = nullptr;
    run();
  };
  Callback reward = [guard, fn = std::move(onReward)]() mutable { guard(fn); };
  Callback notRewarded = [guard, fn = std::move(onNotRewarded)]() mutable { guard(fn); };
  if (rewarded) {
    rewarded(std::move(reward), std::move(notRewarded), owner);
  } else if (AdManager::Instance) {
    AdManager::Instance->ShowRewardedAd(std::move(reward), std::move(notRewarded), owner);
  } else {
    bv::log::warn("Rewarded advertisement asked for with no advertisement service: not rewarded");
    notRewarded();
  }
}

void PopupServices::AddNotification(const std::string& text) const {
  if (toast) {
    toast(text);
  } else if (NotificationPopup::instance) {
    NotificationPopup::instance->AddNotification(text);
  } else {
    bv::log::info("Toast (no toast popup in this scene): ", text);
  }
}

}  // namespace brightvale
