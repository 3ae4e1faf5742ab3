#pragma once
// The advertisement facade: the only way the game asks for advertisements.
//
// Requests are fire-and-forget. A rewarded request ends exactly once: `onReward` when the
// viewer earned the reward, otherwise `onNotRewarded` (nothing ready, the display failed,
// the viewer closed it early, or the provider stayed silent too long). Both callbacks are
// dropped unrun once `owner` has expired, so a popup that closed is never called into; a
// popup passes a token it resets when it closes.
//
// Until the ad provider lands this stand-in counts interstitials and ends every rewarded
// request as not rewarded on the next frame.

#include <functional>
#include <memory>

#include "engine/core/component.h"

namespace brightvale {

class AdManager : public bv::Behaviour<AdManager> {
 public:
  using RewardCallback = std::function<void()>;

  static inline AdManager* Instance = nullptr;

  void ShowInterstitial() { ++interstitialRequests; }
  void ShowRewardedAd(RewardCallback onReward, RewardCallback onNotRewarded = {},
                      std::weak_ptr<const void> owner = {}) {
    (void)onReward;
    pendingNotRewarded_ = std::move(onNotRewarded);
    pendingOwner_ = std::move(owner);
    // An owner that was never set (empty) differs from one that has expired.
    const std::weak_ptr<const void> none;
    hasOwner_ = pendingOwner_.owner_before(none) || none.owner_before(pendingOwner_);
  }
  void ShowBanner() { bannerShown = true; }
  void HideBanner() { bannerShown = false; }
  void DestroyBanner() { bannerShown = false; }

  int interstitialRequests = 0;
  bool bannerShown = false;

 protected:
  void Awake() override { Instance = this; }
  void Update() override {
    if (!pendingNotRewarded_) return;
    auto done = std::move(pendingNotRewarded_);
    pendingNotRewarded_ = nullptr;
    if (hasOwner_ && pendingOwner_.expired()) return;
    done();
  }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

 private:
  RewardCallback pendingNotRewarded_;
  std::weak_ptr<const void> pendingOwner_;
  bool hasOwner_ = false;
};

}  // namespace brightvale
