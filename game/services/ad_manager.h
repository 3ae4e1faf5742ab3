#pragma once
// The advertisement facade: the only way the game asks for advertisements.
//
// Requirements: initialise the mediation service once; keep one interstitial and one
// rewarded advertisement loading at all times; back off after failed loads with one shared
// count (2^min(6, n) s after the n-th consecutive failure of either format, reset by a load
// of either); a banner at the bottom centre, shown and hidden on request; interstitials
// refused during the first-launch ad-free period and while `welcomeUser` is set.
// Each step of a request is an "ad" trace event: format, result (requested, shown, capped,
// not ready, rewarded, not rewarded) and, for a capped one, the cap.
//
// Rewarded requests end exactly once: `onReward` when the viewer earned the reward,
// otherwise `onNotRewarded`: nothing ready (on the next frame, never inside the call), the
// display failed, the viewer closed it early (no reward within kLateRewardSeconds of the
// close), a later request replaced it, or the provider stayed silent (kNoAnswerSeconds of
// real time before the advertisement shows, kDisplayedLimitSeconds once it shows). Both
// callbacks are dropped unrun once `owner` has expired, so a popup that closed is never
// called into; a popup passes a token it resets when it closes. A callback runs at most
// once: the request is unregistered before either callback runs, so a late or repeated
// reward notification pays nothing.
//
// Time: retries and request limits run on real (unscaled) time: a network retry has nothing
// to do with game time, and the game may be paused under an advertisement.
//
// Data: the provider (owned; none set means advertisements are off and every rewarded
// request ends not rewarded), the shared retry count, the one registered rewarded request
// and the requests waiting to end on a later frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/core/component.h"
#include "game/services/ad_provider.h"

namespace brightvale {

class AppLovinCustomSettings : public bv::Component {
 public:
  using RewardCallback = std::function<void()>;

  std::string sdkKey;
  std::string userId;
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  int retryAttempt = 0;
  std::string rewardedAdUnitId;
  // The registered request's reward callback, until the request ends.
  RewardCallback rewardCallback;
  // Holds at most the one registered request's handler.
  bv::Event<> OnReward;
};

class AdManager : public AppLovinCustomSettings {
 public:
  static constexpr double kNoAnswerSeconds = 30;
  static constexpr double kDisplayedLimitSeconds = 180;
  static constexpr double kLateRewardSeconds = 1;

  static inline AdManager* Instance = nullptr;

  bool welcomeUser = false;

  void ShowInterstitial();
  void ShowRewardedAd(RewardCallback onReward, RewardCallback onNotRewarded = {},
                      std::weak_ptr<const void> owner = {});
  // A rewarded advertisement is loaded and would show now.
  bool IsRewardedAdReady() const;
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();

  // Before the first frame; the manager owns it from then on.
  void SetProvider(std::unique_ptr<AdProvider> provider);
  AdProvider* provider() const { return provider_.get(); }

  // 2, 4, 8, 16, 32, 64 s for n = 1..6, then 64 s.
  static double RetryDelay(int failures);

  // Diagnostics the tests and the log read.
  int interstitialRequests = 0;  // every ShowInterstitial call
  int interstitialsShown = 0;    // the calls that asked the service to show one
  int interstitialsCapped = 0;   // the calls the service's frequency caps held back
  bool bannerShown = false;
  bool HasRegisteredRewardedRequest() const { return current_.has_value(); }

  std::unique_ptr<bv::Component> clone() const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Request {
    RewardCallback onReward, onNotRewarded;
    std::weak_ptr<const void> owner;
    bool hasOwner = false;
    double deadline = 0;      // real time
    double closedAt = -1;     // real time the advertisement was hidden without a reward
    std::uint64_t frame = 0;  // frame it was made or set to end in
  };

  void OnSdkInitialized();
  void InitializeBannerAds();
  void InitializeRewardedAds();
  void InitializeInterstitialAds();
  void LoadInterstitial();
  void LoadRewardedAd();
  void OnLoadFailed(bool rewarded);
  void RewardEarned();
  // Ends the registered request (if any); runs the matching callback unless its owner expired.
  void EndCurrent(bool rewarded, const char* why);
  void Finish(const Request& r, bool rewarded);
  // Ends `r` as not rewarded on a later frame.
  void EndLater(Request r);
  double Now() const;

  std::unique_ptr<AdProvider> provider_;
  std::optional<Request> current_;
  std::vector<Request> ending_;
  bv::Event<>::Id rewardHandler_ = 0;
  bool initialized_ = false;
  bool warnedNoProvider_ = false;
};

// The one way the game asks for a rewarded advertisement, wherever it is offered: exactly
// one of the two outcomes runs, at most once, and neither once `owner` (given and) expired,
// so a popup that closed meanwhile is never called. `show` makes the request (tests give
// their own); empty: AdManager::Instance, or, without one, not rewarded at once.
using RewardedRequest =
    std::function<void(std::function<void()>, std::function<void()>, std::weak_ptr<const void>)>;
void RequestRewardedAd(std::function<void()> onReward, std::function<void()> onNotRewarded,
                       const std::weak_ptr<const void>& owner, const RewardedRequest& show = {});

}  // namespace brightvale
