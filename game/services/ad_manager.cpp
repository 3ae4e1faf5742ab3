#include "game/services/ad_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/trace.h"
#include "engine/core/world.h"
#include "engine/time/routine.h"
#include "game/services/first_three_minutes.h"

namespace brightvale {

namespace {

bool HasOwner(const std::weak_ptr<const void>& owner) {
  // An owner that was never set (empty) differs from one that has expired.
  const std::weak_ptr<const void> none;
  return owner.owner_before(none) || none.owner_before(owner);
}

// One "ad" trace line per step of a request, so pacing can be followed from outside.
void TraceAd(const char* format, const char* result, const char* by = nullptr) {
  if (!bv::trace::on()) return;
  if (by)
    bv::trace::emit("ad", {{"format", format}, {"result", result}, {"by", by}});
  else
    bv::trace::emit("ad", {{"format", format}, {"result", result}});
}

bv::Routine CallAfter(double seconds, std::function<void()> fn) {
  co_await bv::WaitSecondsRealtime{seconds};
  fn();
}

}  // namespace

double AdManager::RetryDelay(int failures) { return std::pow(2.0, std::clamp(failures, 0, 6)); }

std::unique_ptr<bv::Component> AdManager::clone() const {
  bv::log::error("AdManager on '", object().name(), "' owns its provider and cannot be copied");
  return nullptr;
}

void AdManager::SetProvider(std::unique_ptr<AdProvider> provider) {
  if (initialized_) {
    bv::log::error("(AppLovin) provider set after start-up; keeping the first one");
    return;
  }
  provider_ = std::move(provider);
}

double AdManager::Now() const { return world().clock().unscaledTime(); }

void AdManager::Awake() { Instance = this; }

void AdManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  // Nobody is left to answer: the callers' popups go with the scene.
  current_.reset();
  ending_.clear();
  OnReward.clear();
  rewardCallback = nullptr;
}

void AdManager::Start() {
  if (!provider_) {
    bv::log::info("(AppLovin) no ad provider: advertisements are off");
    return;
  }
  provider_->initialized.add([this] { OnSdkInitialized(); });
  provider_->SetSdkKey(sdkKey);
  provider_->SetUserId(userId);
  provider_->InitializeSdk();
}

void AdManager::OnSdkInitialized() {
  if (initialized_) return;
  initialized_ = true;
  InitializeBannerAds();
  InitializeRewardedAds();
  InitializeInterstitialAds();
}

void AdManager::InitializeBannerAds() {
  // The six banner notifications carry nothing the game acts on.
  provider_->CreateBanner(bannerAdUnitId, BannerPosition::BottomCenter);
  if (bannerShown) provider_->ShowBanner(bannerAdUnitId);
}

void AdManager::InitializeInterstitialAds() {
  auto& n = provider_->interstitial;
  n.loaded.add([this](const std::string&, const AdInfo&) { retryAttempt = 0; });
  n.loadFailed.add([this](const std::string&, const AdInfo&) { OnLoadFailed(false); });
  n.displayFailed.add([this](const std::string&, const AdInfo& info) {
    bv::log::warn("(AppLovin) interstitial failed to display: ", info.message);
    LoadInterstitial();
  });
  n.hidden.add([this](const std::string&, const AdInfo&) { LoadInterstitial(); });
  LoadInterstitial();
}

void AdManager::InitializeRewardedAds() {
  auto& n = provider_->rewarded;
  n.loaded.add([this](const std::string&, const AdInfo&) { retryAttempt = 0; });
  n.loadFailed.add([this](const std::string&, const AdInfo&) { OnLoadFailed(true); });
  n.displayed.add([this](const std::string&, const AdInfo&) {
    if (current_) current_->deadline = Now() + kDisplayedLimitSeconds;
  });
  n.displayFailed.add([this](const std::string&, const AdInfo& info) {
    bv::log::warn("(AppLovin) rewarded advertisement failed to display: ", info.message);
    EndCurrent(false, nullptr);
    LoadRewardedAd();
  });
  n.hidden.add([this](const std::string&, const AdInfo&) {
    // Services may report the reward just after the close: give it a moment.
    if (current_ && current_->closedAt < 0) current_->closedAt = Now();
    LoadRewardedAd();
  });
  n.rewardReceived.add([this](const std::string&, const AdInfo&) { RewardEarned(); });
  LoadRewardedAd();
}

void AdManager::LoadInterstitial() {
  if (provider_) provider_->LoadInterstitial(interstitialAdUnitId);
}

void AdManager::LoadRewardedAd() {
  if (provider_) provider_->LoadRewardedAd(rewardedAdUnitId);
}

void AdManager::OnLoadFailed(bool rewarded) {
  ++retryAttempt;
  const double delay = RetryDelay(retryAttempt);
  if (rewarded) {
    startCoroutine(CallAfter(delay, [this] { LoadRewardedAd(); }));
  } else {
    startCoroutine(CallAfter(delay, [this] { LoadInterstitial(); }));
  }
}

void AdManager::ShowInterstitial() {
  ++interstitialRequests;
  TraceAd("interstitial", "requested");
  if (FirstThreeMinutes::Instance && FirstThreeMinutes::Instance->timerStarted)
    return TraceAd("interstitial", "capped", "first launch");
  if (welcomeUser) return TraceAd("interstitial", "capped", "welcomeUser");
  if (!provider_ || !provider_->IsInterstitialReady(interstitialAdUnitId)) {
    const char* cap = provider_ ? provider_->InterstitialHeldBackBy(interstitialAdUnitId) : nullptr;
    if (cap) ++interstitialsCapped;
    return cap ? TraceAd("interstitial", "capped", cap) : TraceAd("interstitial", "not ready");
  }
  ++interstitialsShown;
  TraceAd("interstitial", "shown");
  provider_->ShowInterstitial(interstitialAdUnitId);
}

namespace {

// An owner never given (empty) differs from one that has expired: only the latter is gone.
bool OwnerGone(const std::weak_ptr<const void>& owner) {
  const std::weak_ptr<const void> none;
  const bool given = owner.owner_before(none) || none.owner_before(owner);
  return given && owner.expired();
}

}  // namespace

void RequestRewardedAd(std::function<void()> onReward, std::function<void()> onNotRewarded,
                       std::weak_ptr<const void> owner, const RewardedRequest& show) {
  using Callback = std::function<void()>;
  // Shared by both ends: whichever runs first closes the request for the other.
  auto open = std::make_shared<bool>(true);
  auto guard = [open, owner](Callback& fn) {
    if (!*open) return;
    *open = false;
    if (OwnerGone(owner) || !fn) return;
    auto run = std::move(fn);
    fn = nullptr;
    run();
  };
  Callback reward = [guard, fn = std::move(onReward)]() mutable { guard(fn); };
  Callback notRewarded = [guard, fn = std::move(onNotRewarded)]() mutable { guard(fn); };
  if (show) {
    show(std::move(reward), std::move(notRewarded), owner);
  } else if (AdManager::Instance) {
    AdManager::Instance->ShowRewardedAd(std::move(reward), std::move(notRewarded), owner);
  } else {
    bv::log::warn("Rewarded advertisement asked for with no advertisement service: not rewarded");
    notRewarded();
  }
}

void AdManager::ShowRewardedAd(RewardCallback onReward, RewardCallback onNotRewarded,
                               std::weak_ptr<const void> owner) {
  Request r;
  r.onReward = std::move(onReward);
  r.onNotRewarded = std::move(onNotRewarded);
  r.hasOwner = HasOwner(owner);
  r.owner = std::move(owner);
  r.frame = world().clock().frame();
  TraceAd("rewarded", "requested");
  if (!provider_ || !provider_->IsRewardedAdReady(rewardedAdUnitId)) {
    TraceAd("rewarded", "not ready");
    if (!provider_ && !warnedNoProvider_) bv::log::info("(AppLovin) no ad provider: nothing is rewarded");
    warnedNoProvider_ = true;
    EndLater(std::move(r));
    return;
  }
  TraceAd("rewarded", "shown");
  provider_->ShowRewardedAd(rewardedAdUnitId);
  // The latest shown advertisement owns the reward; the one it replaces ends unrewarded.
  if (current_) {
    OnReward.remove(rewardHandler_);
    EndLater(std::move(*current_));
    current_.reset();
  }
  r.deadline = Now() + kNoAnswerSeconds;
  rewardCallback = r.onReward;
  current_ = std::move(r);
  rewardHandler_ = OnReward.add([this] { EndCurrent(true, nullptr); });
}

bool AdManager::IsRewardedAdReady() const {
  return provider_ && provider_->IsRewardedAdReady(rewardedAdUnitId);
}

void AdManager::RewardEarned() {
  if (OnReward.hasSubscribers()) OnReward();
  bv::log::info("Reward");
}

void AdManager::EndCurrent(bool rewarded, const char* why) {
  if (!current_) return;
  if (why) bv::log::warn("(AppLovin) rewarded request ends without a reward: ", why);
  Request r = std::move(*current_);
  current_.reset();
  OnReward.remove(rewardHandler_);
  rewardCallback = nullptr;
  Finish(r, rewarded);
}

void AdManager::Finish(const Request& r, bool rewarded) {
  TraceAd("rewarded", rewarded ? "rewarded" : "not rewarded");
  if (r.hasOwner && r.owner.expired()) return;
  const RewardCallback& fn = rewarded ? r.onReward : r.onNotRewarded;
  if (fn) fn();
}

void AdManager::EndLater(Request r) {
  r.frame = world().clock().frame();
  ending_.push_back(std::move(r));
}

void AdManager::ShowBanner() {
  bannerShown = true;
  if (provider_ && initialized_) provider_->ShowBanner(bannerAdUnitId);
}

void AdManager::HideBanner() {
  bannerShown = false;
  if (provider_ && initialized_) provider_->HideBanner(bannerAdUnitId);
}

void AdManager::DestroyBanner() {
  bannerShown = false;
  if (provider_ && initialized_) provider_->DestroyBanner(bannerAdUnitId);
}

void AdManager::Update() {
  if (provider_) provider_->Pump();
  const std::uint64_t frame = world().clock().frame();
  if (!ending_.empty()) {
    // Callbacks may ask again: take the due ones out first.
    std::vector<Request> due;
    auto split = std::stable_partition(ending_.begin(), ending_.end(),
                                       [frame](const Request& r) { return r.frame >= frame; });
    std::move(split, ending_.end(), std::back_inserter(due));
    ending_.erase(split, ending_.end());
    for (const Request& r : due) Finish(r, false);
  }
  if (current_) {
    const double now = Now();
    if (current_->closedAt >= 0 && now + bv::kWaitEpsilon >= current_->closedAt + kLateRewardSeconds) {
      EndCurrent(false, nullptr);
    } else if (now + bv::kWaitEpsilon >= current_->deadline) {
      EndCurrent(false, "the ad service did not answer in time");
    }
  }
}

}  // namespace brightvale
