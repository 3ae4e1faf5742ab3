#pragma once
// The default ad provider on the desktop: test advertisements drawn by the game itself.
//
// Requirements: behave like a mediation service seen from the facade (loads answered after
// a latency, readiness, one full-screen advertisement at a time, per-format notifications on
// a later frame, never inside the call) with fill, failures and silence settable
// (LocalAdSettings), so every path of the facade can be seen and tested.
//
// Design: each full-screen format moves Idle -> Loading -> Ready -> Showing -> Idle; a show
// consumes the loaded advertisement whatever its outcome. Notifications wait in a queue
// stamped with the frame and real time they were posted and are raised from Pump(). The
// provider's random draws use its own generator, so advertisements never shift the game's
// shared random sequence. While an advertisement is on screen the game underneath is paused
// (time scale 0, as a phone pauses the game under the ad's own screen) and its music muted;
// both come back when it closes. The screen (TestAdView) is a root that survives scene
// loads, made on first use; it lies above all other UI and swallows every touch.
// Interstitials are paced by the account's caps (InterstitialPacing): a capped one stays
// loaded but is not ready.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "game/services/ad_provider.h"
#include "game/services/interstitial_pacing.h"
#include "game/services/local_ad_settings.h"

namespace bv {
class World;
class Object;
}  // namespace bv

namespace brightvale {

class TestAdView;

class LocalAdProvider : public AdProvider {
 public:
  LocalAdProvider(bv::World& world, LocalAdSettings settings);
  ~LocalAdProvider() override;
  LocalAdProvider(const LocalAdProvider&) = delete;
  LocalAdProvider& operator=(const LocalAdProvider&) = delete;

  void SetSdkKey(const std::string& key) override;
  void SetUserId(const std::string& userId) override;
  void InitializeSdk() override;

  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;
  void DestroyBanner(const std::string& adUnitId) override;

  void LoadInterstitial(const std::string& adUnitId) override { Load(interstitial_, interstitial, adUnitId); }
  bool IsInterstitialReady(const std::string& adUnitId) const override {
    return interstitial_.state == State::Ready && !InterstitialHeldBackBy(adUnitId);
  }
  const char* InterstitialHeldBackBy(const std::string& adUnitId) const override;
  void ShowInterstitial(const std::string& adUnitId) override {
    Show(interstitial_, interstitial, false, adUnitId);
  }

  void LoadRewardedAd(const std::string& adUnitId) override { Load(rewarded_, rewarded, adUnitId); }
  bool IsRewardedAdReady(const std::string&) const override { return rewarded_.state == State::Ready; }
  void ShowRewardedAd(const std::string& adUnitId) override { Show(rewarded_, rewarded, true, adUnitId); }

  void Pump() override;

  LocalAdSettings& settings() { return settings_; }
  // The screen, once made (null before, or when its layout is missing).
  TestAdView* view() const;
  bool IsShowing() const {
    return interstitial_.state == State::Showing || rewarded_.state == State::Showing;
  }
  int loadsRequested() const { return loads_; }

 private:
  enum class State { Idle, Loading, Ready, Showing };
  struct Format {
    State state = State::Idle;
    std::string unit;
  };
  struct Pending {
    double due;
    std::uint64_t frame;
    std::uint64_t order;
    std::function<void()> fire;
  };

  void Load(Format& f, FullscreenAdNotifications& n, const std::string& unit);
  void Show(Format& f, FullscreenAdNotifications& n, bool isRewarded, const std::string& unit);
  void Post(double delay, std::function<void()> fire);
  void Raise(AdNotification& n, const std::string& unit, AdInfo info = {});
  bool Roll(double chance);
  TestAdView* EnsureView();
  void ApplyBanner();
  void PauseGame();
  void ResumeGame();

  bv::World& world_;
  LocalAdSettings settings_;
  InterstitialPacing pacing_;
  bv::Random random_;
  Format interstitial_, rewarded_;
  struct {
    bool created = false, loaded = false, wanted = false;
    std::string unit;
    std::uint64_t generation = 0;
  } banner_;
  std::vector<Pending> queue_;
  std::uint64_t order_ = 0;
  int loads_ = 0;

  bv::Object* screen_ = nullptr;
  std::weak_ptr<const void> screenToken_;
  bool screenTried_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  bool paused_ = false;
  double savedTimeScale_ = 1;
  float savedMusicVolume_ = 1;
  std::weak_ptr<const void> mutedMusic_;
};

}  // namespace brightvale
