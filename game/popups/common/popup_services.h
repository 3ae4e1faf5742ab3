#pragma once
// What the in-play popups ask of the long-lived services: interstitial and rewarded
// advertisements and toasts. Each member left empty goes to the live service
// (AdManager::Instance, NotificationPopup::instance); tests fill them to drive outcomes.
//
// A rewarded request made through here ends at most once, whatever its provider does: the
// first of reward / not-rewarded wins and the other is dropped, and both are dropped once
// `owner` has expired (the popup that asked has closed). Without any advertisement service
// the request ends at once as not rewarded, so a caller's blocker never stays up.

#include <functional>
#include <memory>
#include <string>

namespace brightvale {

struct PopupServices {
  using Callback = std::function<void()>;
  using Rewarded =
      std::function<void(Callback onReward, Callback onNotRewarded, std::weak_ptr<const void> owner)>;

  std::function<void()> interstitial;
  Rewarded rewarded;
  std::function<void(const std::string&)> toast;

  void ShowInterstitial(const char* moment) const;
  void ShowRewardedAd(Callback onReward, Callback onNotRewarded,
                      const std::weak_ptr<const void>& owner) const;
  void AddNotification(const std::string& text) const;
  // Whether a rewarded advertisement could show now (a test's stand-in always can).
  bool RewardedAdReady() const;
  // For a not-rewarded end without a rule's own text: says why when nothing was ready.
  void SayIfNoVideo(bool wasReady) const;

  static constexpr const char* kNoVideo = "No video available right now";
};

// A popup's token for its advertisement requests: renewed per request, dropped on close,
// so an answer that arrives after the popup closed finds nothing to call.
class RequestOwner {
 public:
  std::weak_ptr<const void> Renew() {
    token_ = std::make_shared<int>(0);
    return token_;
  }
  void Drop() { token_.reset(); }
  bool Pending() const { return token_ != nullptr; }

 private:
  std::shared_ptr<const void> token_;
};

}  // namespace brightvale
