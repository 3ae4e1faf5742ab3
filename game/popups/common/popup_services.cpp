#include "game/popups/common/popup_services.h"

#include "engine/base/log.h"
#include "game/popups/common/notification_popup.h"
#include "game/services/ad_manager.h"

namespace brightvale {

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
  RequestRewardedAd(std::move(onReward), std::move(onNotRewarded), owner, rewarded);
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

bool PopupServices::RewardedAdReady() const {
  if (rewarded) return true;
  return AdManager::Instance && AdManager::Instance->IsRewardedAdReady();
}

void PopupServices::SayIfNoVideo(bool wasReady) const {
  if (!wasReady) AddNotification(kNoVideo);
}

}  // namespace brightvale
