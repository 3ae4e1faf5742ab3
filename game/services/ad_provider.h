#pragma once
// What the advertisement facade needs from an ad mediation service, and nothing more: the
// key and user, initialisation, one banner, and load / ready / show per full-screen format,
// answered by per-format notifications.
//
// Every operation is fire-and-forget. Answers arrive as notifications on the main thread,
// from Pump(), which the owner calls once per frame; a provider never raises one inside the
// call that caused it. Every notification carries the unit id and an information record the
// facade does not read.

#include <string>

#include "engine/base/event.h"

namespace brightvale {

struct AdInfo {
  std::string network;  // who served it
  std::string message;  // why a load or display failed
  int code = 0;         // 0: no error
  double revenue = 0;
};

using AdNotification = bv::Event<const std::string& /*adUnitId*/, const AdInfo&>;

struct FullscreenAdNotifications {
  AdNotification loaded, loadFailed, displayed, displayFailed, clicked, hidden, revenuePaid;
  AdNotification rewardReceived;  // rewarded format only
};

struct BannerNotifications {
  AdNotification loaded, loadFailed, clicked, revenuePaid, expanded, collapsed;
};

enum class BannerPosition { BottomCenter, TopCenter };

class AdProvider {
 public:
  virtual ~AdProvider() = default;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  // Answered by `initialized`.
  virtual void InitializeSdk() = 0;

  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
  virtual void DestroyBanner(const std::string& adUnitId) = 0;

  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  // Diagnostics only: the service's frequency cap that keeps a loaded interstitial from
  // being ready, or null. A hosted service that does not say returns null.
  virtual const char* InterstitialHeldBackBy(const std::string&) const { return nullptr; }
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;

  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

  // Delivers the notifications that are due. Main thread, once per frame.
  virtual void Pump() = 0;

  bv::Event<> initialized;
  FullscreenAdNotifications interstitial;
  FullscreenAdNotifications rewarded;
  BannerNotifications banner;
};

}  // namespace brightvale
