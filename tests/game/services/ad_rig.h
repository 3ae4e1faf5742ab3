#pragma once
// The advertisement services in a headless world on the fixed clock, over either the local
// test-ad provider (its real screen, tapped through the input system) or a scripted provider
// whose answers the test gives one by one.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "game/config/config.h"
#include "game/config/player_state.h"
#include "game/services/ad_manager.h"
#include "game/services/first_three_minutes.h"
#include "game/services/local_ad_provider.h"
#include "game/services/test_ad_view.h"
#include "tests/game/game_rig.h"

namespace brightvale::test {

// Records every request and raises the answers the test queues, at the next pump.
class ScriptedProvider : public AdProvider {
 public:
  explicit ScriptedProvider(bv::World& w) : world(w) {}

  struct Call {
    std::string what;
    double at;  // real time
  };
  bv::World& world;
  std::vector<Call> calls;
  bool interstitialReady = false, rewardedReady = false;

  void SetSdkKey(const std::string&) override { Note("sdk key"); }
  void SetUserId(const std::string&) override { Note("user id"); }
  void InitializeSdk() override {
    Note("initialize");
    Answer([this] { initialized(); });
  }
  void CreateBanner(const std::string&, BannerPosition) override { Note("create banner"); }
  void ShowBanner(const std::string&) override { Note("show banner"); }
  void HideBanner(const std::string&) override { Note("hide banner"); }
  void DestroyBanner(const std::string&) override { Note("destroy banner"); }
  void LoadInterstitial(const std::string&) override { Note("load interstitial"); }
  bool IsInterstitialReady(const std::string&) const override { return interstitialReady; }
  void ShowInterstitial(const std::string&) override {
    Note("show interstitial");
    interstitialReady = false;
  }
  void LoadRewardedAd(const std::string&) override { Note("load rewarded"); }
  bool IsRewardedAdReady(const std::string&) const override { return rewardedReady; }
  void ShowRewardedAd(const std::string&) override {
    Note("show rewarded");
    rewardedReady = false;
  }
  void Pump() override {
    auto due = std::move(queued_);
    queued_.clear();
    for (auto& f : due) f();
  }

  // Raised at the next pump (the next frame).
  void Answer(std::function<void()> f) { queued_.push_back(std::move(f)); }
  void Raise(AdNotification& n) {
    Answer([&n] { n("unit", AdInfo{}); });
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (const Call& c : calls) n += c.what == what;
    return n;
  }
  double LastAt(const std::string& what) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->what == what) return it->at;
    return -1;
  }

 private:
  void Note(std::string what) { calls.push_back({std::move(what), world.clock().unscaledTime()}); }
  std::vector<std::function<void()>> queued_;
};

// Counts what a rewarded request ended with.
struct Outcome {
  int rewarded = 0, notRewarded = 0;
  AdManager::RewardCallback Reward() {
    return [this] { ++rewarded; };
  }
  AdManager::RewardCallback NotRewarded() {
    return [this] { ++notRewarded; };
  }
};

class AdRig : public GameWorld {
 public:
  explicit AdRig(double dt = 0.1, bv::Vec2 screen = {540, 960}) : GameWorld({"ads", {}, dt, screen}) {
    world.camera().viewport = bv::letterbox(screen);
    UseShippedScreens(BV_ASSETS_DIR);
  }
  ~AdRig() { world.destroyAllNow(true); }

  // A launch that is not the first: "First3Minutes" already stored.
  void MarkLaunched() { ASSERT_TRUE(playerState->store().setInt(FirstThreeMinutes::kKey, 1)); }

  LocalAdProvider& UseLocal(LocalAdSettings s = {}) {
    auto p = std::make_unique<LocalAdProvider>(world, s);
    local = p.get();
    Make(std::move(p));
    return *local;
  }
  ScriptedProvider& UseScripted() {
    auto p = std::make_unique<ScriptedProvider>(world);
    scripted = p.get();
    Make(std::move(p));
    return *scripted;
  }
  FirstThreeMinutes& AddFirstThreeMinutes() {
    bv::Object& o = world.createObject("FirstThreeMinutes");
    return o.addComponent<FirstThreeMinutes>();
  }

  double Now() const { return world.clock().unscaledTime(); }

  TestAdView* View() const { return local ? local->view() : nullptr; }
  void TapObject(const bv::Object& o) { TapUi(o); }
  void TapClose() {
    ASSERT_NE(View(), nullptr);
    TapObject(*View()->closeButton());
  }

  AdManager* ads = nullptr;
  LocalAdProvider* local = nullptr;
  ScriptedProvider* scripted = nullptr;

 private:
  void Make(std::unique_ptr<AdProvider> p) {
    bv::Object& o = world.createObject("AdManager");
    o.setActive(false);
    ads = &o.addComponent<AdManager>();
    ads->SetProvider(std::move(p));
    o.setActive(true);
  }
};

}  // namespace brightvale::test
