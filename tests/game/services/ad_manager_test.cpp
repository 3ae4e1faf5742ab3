// The facade's rules on the fixed clock: the shared load backoff, how every rewarded request
// ends, the ad-free first minutes and welcomeUser.

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/services/ad_rig.h"

namespace brightvale::test {
namespace {

// --- backoff ------------------------------------------------------------------------------

enum class Fmt { I, R };
struct LoadStep {
  Fmt format;
  bool ok;
  double retryAfter;  // seconds from the failure to the next load of that format
};
struct BackoffCase {
  const char* name;
  std::vector<LoadStep> steps;
};

TEST(AdBackoff, SharedCountAcrossBothFormats) {
  const BackoffCase cases[] = {
      {"one interstitial failure", {{Fmt::I, false, 2}}},
      {"three interstitial failures", {{Fmt::I, false, 2}, {Fmt::I, false, 4}, {Fmt::I, false, 8}}},
      {"then a rewarded failure waits 16 s",
       {{Fmt::I, false, 2}, {Fmt::I, false, 4}, {Fmt::I, false, 8}, {Fmt::R, false, 16}}},
      {"a load of either format resets both",
       {{Fmt::I, false, 2}, {Fmt::I, false, 4}, {Fmt::R, true, 0}, {Fmt::I, false, 2}, {Fmt::R, false, 4}}},
      {"alternating formats count on", {{Fmt::R, false, 2}, {Fmt::I, false, 4}, {Fmt::R, false, 8}}},
      {"six and more failures keep 64 s",
       {{Fmt::I, false, 2},
        {Fmt::I, false, 4},
        {Fmt::I, false, 8},
        {Fmt::I, false, 16},
        {Fmt::I, false, 32},
        {Fmt::I, false, 64},
        {Fmt::I, false, 64},
        {Fmt::R, false, 64}}},
  };
  for (const BackoffCase& c : cases) {
    SCOPED_TRACE(c.name);
    AdRig rig(0.5);
    ScriptedProvider& p = rig.UseScripted();
    rig.Frames(2);  // start-up, then the initialisation answer: one load of each format
    ASSERT_EQ(p.Count("load interstitial"), 1);
    ASSERT_EQ(p.Count("load rewarded"), 1);
    int expectedCount = 0;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i + 1));
      const LoadStep& s = c.steps[i];
      FullscreenAdNotifications& n = s.format == Fmt::I ? p.interstitial : p.rewarded;
      const std::string load = s.format == Fmt::I ? "load interstitial" : "load rewarded";
      const int loadsBefore = p.Count(load);
      p.Raise(s.ok ? n.loaded : n.loadFailed);
      rig.Frames(1);
      const double answeredAt = rig.Now();
      expectedCount = s.ok ? 0 : expectedCount + 1;
      EXPECT_EQ(rig.ads->retryAttempt, expectedCount);
      if (s.ok) continue;
      for (int f = 0; f < 400 && p.Count(load) == loadsBefore; ++f) rig.Frames(1);
      ASSERT_EQ(p.Count(load), loadsBefore + 1);
      EXPECT_NEAR(p.LastAt(load) - answeredAt, s.retryAfter, 1e-6);
    }
  }
}

TEST(AdBackoff, ClosedOrFailedDisplaysReloadAtOnceWithoutCounting) {
  AdRig rig(0.5);
  ScriptedProvider& p = rig.UseScripted();
  rig.Frames(2);
  p.Raise(p.interstitial.loadFailed);
  rig.Frames(1);
  ASSERT_EQ(rig.ads->retryAttempt, 1);
  struct Case {
    const char* name;
    AdNotification& n;
    const char* load;
  } cases[] = {{"interstitial hidden", p.interstitial.hidden, "load interstitial"},
               {"interstitial display failed", p.interstitial.displayFailed, "load interstitial"},
               {"rewarded hidden", p.rewarded.hidden, "load rewarded"},
               {"rewarded display failed", p.rewarded.displayFailed, "load rewarded"}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = p.Count(c.load);
    p.Raise(c.n);
    rig.Frames(1);
    EXPECT_EQ(p.Count(c.load), before + 1);
    EXPECT_DOUBLE_EQ(p.LastAt(c.load), rig.Now());
    EXPECT_EQ(rig.ads->retryAttempt, 1);
  }
}

// --- rewarded outcomes --------------------------------------------------------------------

struct OutcomeCase {
  const char* name;
  bool scripted;
  LocalAdSettings settings;
  // Makes the request(s) and plays the viewer or the service.
  std::function<void(AdRig&, Outcome&, std::shared_ptr<int>& owner)> run;
  int rewarded, notRewarded;
};

LocalAdSettings Quick() {
  LocalAdSettings s;
  s.loadLatency = 0.5;
  s.rewardedSeconds = 3;
  s.interstitialSeconds = 2;
  s.seed = 7;
  return s;
}

LocalAdSettings With(std::function<void(LocalAdSettings&)> f) {
  LocalAdSettings s = Quick();
  f(s);
  return s;
}

void Ask(AdRig& rig, Outcome& o, const std::shared_ptr<int>& owner) {
  rig.ads->ShowRewardedAd(o.Reward(), o.NotRewarded(), owner);
}

TEST(AdRewarded, EveryRequestEndsOnceAndPaysOnlyForAWatchedAd) {
  const OutcomeCase cases[] = {
      {"watched to the end, then closed", false, Quick(),
       [](AdRig& r, Outcome& o, auto& owner) {
         Ask(r, o, owner);
         r.Seconds(3.5);
         r.TapClose();
       },
       1, 0},
      {"closed early", false, Quick(),
       [](AdRig& r, Outcome& o, auto& owner) {
         Ask(r, o, owner);
         r.Seconds(1);
         r.TapClose();
       },
       0, 1},
      {"no fill: nothing ready", false, With([](auto& s) { s.fill = 0; }),
       [](AdRig& r, Outcome& o, auto& owner) { Ask(r, o, owner); }, 0, 1},
      {"every load fails", false, With([](auto& s) { s.loadFailure = 1; }),
       [](AdRig& r, Outcome& o, auto& owner) { Ask(r, o, owner); }, 0, 1},
      {"the display fails", false, With([](auto& s) { s.displayFailure = 1; }),
       [](AdRig& r, Outcome& o, auto& owner) { Ask(r, o, owner); }, 0, 1},
      {"the service never answers the show", false, With([](auto& s) { s.silent = true; }),
       [](AdRig& r, Outcome& o, auto& owner) { Ask(r, o, owner); }, 0, 1},
      {"owner gone before the reward", false, Quick(),
       [](AdRig& r, Outcome& o, auto& owner) {
         Ask(r, o, owner);
         r.Seconds(1);
         owner.reset();
         r.Seconds(2.5);
         r.TapClose();
       },
       0, 0},
      {"owner gone, then closed early", false, Quick(),
       [](AdRig& r, Outcome& o, auto& owner) {
         Ask(r, o, owner);
         owner.reset();
         r.Seconds(1);
         r.TapClose();
       },
       0, 0},
      {"a second request while one shows", false, Quick(),
       [](AdRig& r, Outcome& o, auto& owner) {
         Ask(r, o, owner);
         r.Seconds(0.5);
         Ask(r, o, owner);  // nothing ready: the first one keeps the reward
         r.Seconds(3);
         r.TapClose();
       },
       1, 1},
      {"the reward reported twice",
       true,
       {},
       [](AdRig& r, Outcome& o, auto& owner) {
         Ask(r, o, owner);
         r.scripted->Raise(r.scripted->rewarded.displayed);
         r.scripted->Raise(r.scripted->rewarded.rewardReceived);
         r.scripted->Raise(r.scripted->rewarded.rewardReceived);
         r.scripted->Raise(r.scripted->rewarded.hidden);
       },
       1,
       0},
      {"a stray reward after a failed display",
       true,
       {},
       [](AdRig& r, Outcome& o, auto& owner) {
         Ask(r, o, owner);
         r.scripted->Raise(r.scripted->rewarded.displayFailed);
         r.Frames(2);
         r.scripted->Raise(r.scripted->rewarded.rewardReceived);
       },
       0,
       1},
      {"the reward just after the close",
       true,
       {},
       [](AdRig& r, Outcome& o, auto& owner) {
         Ask(r, o, owner);
         r.scripted->Raise(r.scripted->rewarded.displayed);
         r.scripted->Raise(r.scripted->rewarded.hidden);
         r.Seconds(0.5);
         r.scripted->Raise(r.scripted->rewarded.rewardReceived);
       },
       1,
       0},
      {"the reward long after the close",
       true,
       {},
       [](AdRig& r, Outcome& o, auto& owner) {
         Ask(r, o, owner);
         r.scripted->Raise(r.scripted->rewarded.displayed);
         r.scripted->Raise(r.scripted->rewarded.hidden);
         r.Seconds(1.5);
         r.scripted->Raise(r.scripted->rewarded.rewardReceived);
       },
       0,
       1},
      {"displayed and never closed",
       true,
       {},
       [](AdRig& r, Outcome& o, auto& owner) {
         Ask(r, o, owner);
         r.scripted->Raise(r.scripted->rewarded.displayed);
       },
       0,
       1},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    AdRig rig(0.1);
    if (c.scripted) {
      rig.UseScripted().rewardedReady = true;
    } else {
      rig.UseLocal(c.settings);
    }
    rig.Seconds(1);  // initialised and loaded
    Outcome o;
    auto owner = std::make_shared<int>(0);
    c.run(rig, o, owner);
    rig.Seconds(AdManager::kDisplayedLimitSeconds + 5);
    EXPECT_EQ(o.rewarded, c.rewarded);
    EXPECT_EQ(o.notRewarded, c.notRewarded);
    EXPECT_FALSE(rig.ads->HasRegisteredRewardedRequest());
    EXPECT_FALSE(rig.ads->OnReward.hasSubscribers());
    EXPECT_FALSE(static_cast<bool>(rig.ads->rewardCallback));
  }
}

TEST(AdRewarded, ALaterShownRequestTakesTheRewardAndEndsTheEarlierOne) {
  AdRig rig(0.1);
  ScriptedProvider& p = rig.UseScripted();
  rig.Seconds(1);
  Outcome first, second;
  p.rewardedReady = true;
  rig.ads->ShowRewardedAd(first.Reward(), first.NotRewarded());
  rig.Frames(1);
  p.rewardedReady = true;
  rig.ads->ShowRewardedAd(second.Reward(), second.NotRewarded());
  EXPECT_EQ(first.notRewarded, 0);  // never inside the call
  p.Raise(p.rewarded.rewardReceived);
  rig.Frames(1);
  EXPECT_EQ(first.rewarded, 0);
  EXPECT_EQ(first.notRewarded, 1);
  EXPECT_EQ(second.rewarded, 1);
  EXPECT_EQ(p.rewarded.rewardReceived.size(), 1u);
  EXPECT_EQ(rig.ads->OnReward.size(), 0u);
}

TEST(AdRewarded, NothingReadyEndsOnTheNextFrameNeverInsideTheCall) {
  for (const bool withProvider : {true, false}) {
    SCOPED_TRACE(withProvider ? "no fill" : "no provider");
    AdRig rig(0.1);
    if (withProvider)
      rig.UseLocal(With([](auto& s) { s.fill = 0; }));
    else {
      bv::Object& o = rig.world.createObject("AdManager");
      rig.ads = &o.addComponent<AdManager>();
    }
    rig.Seconds(1);
    Outcome o;
    rig.ads->ShowRewardedAd(o.Reward(), o.NotRewarded());
    EXPECT_EQ(o.notRewarded, 0);
    rig.Frames(1);
    EXPECT_EQ(o.notRewarded, 1);
    EXPECT_EQ(o.rewarded, 0);
  }
}

TEST(AdRewarded, ASilentServiceEndsAfterThirtySecondsOfRealTimeWhilePaused) {
  AdRig rig(0.1);
  rig.UseLocal(With([](auto& s) { s.silent = true; }));
  rig.Seconds(1);
  rig.world.clock().setTimeScale(0);  // a paused game must not hold the request forever
  Outcome o;
  rig.ads->ShowRewardedAd(o.Reward(), o.NotRewarded());
  rig.Frames(299);
  EXPECT_EQ(o.notRewarded, 0);
  rig.Frames(1);
  EXPECT_EQ(o.notRewarded, 1);
  EXPECT_EQ(o.rewarded, 0);
}

// --- the test advertisement on screen ----------------------------------------------------

TEST(TestAds, AnInterstitialPausesTheGameBlocksTouchesAndClosesOnlyAfterItsCountdown) {
  AdRig rig(0.1);
  rig.MarkLaunched();
  LocalAdProvider& p = rig.UseLocal(Quick());
  // A full-screen button of the game underneath.
  bv::Object& game = rig.world.createObject("Game");
  game.addComponent<bv::ui::Canvas>();
  bv::Object& b = game.addChild("Button");
  b.addComponent<bv::ui::RectTransform>().stretch();
  b.addComponent<bv::ui::Image>();
  int clicks = 0;
  b.addComponent<bv::ui::Button>().onClick.add([&] { ++clicks; });
  rig.Seconds(1);

  rig.ads->ShowInterstitial();
  ASSERT_EQ(rig.ads->interstitialsShown, 1);
  ASSERT_TRUE(p.IsShowing());
  EXPECT_EQ(rig.world.clock().timeScale(), 0);
  rig.TapObject(b);
  rig.Frames(1);
  EXPECT_EQ(clicks, 0);

  const int loads = p.loadsRequested();
  rig.Seconds(1);
  EXPECT_FALSE(rig.View()->CanClose());
  rig.View()->TapClose();  // refused mid-countdown
  EXPECT_TRUE(p.IsShowing());
  rig.Seconds(1.1);
  rig.TapClose();
  rig.Frames(1);
  EXPECT_FALSE(p.IsShowing());
  EXPECT_EQ(rig.world.clock().timeScale(), 1);
  rig.Frames(1);  // the hidden notification starts the next load
  EXPECT_EQ(p.loadsRequested(), loads + 1);
  rig.TapObject(b);
  rig.Frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST(TestAds, TheBannerShowsAtTheBottomOnceLoadedAndHidesOnRequest) {
  AdRig rig(0.1);
  rig.UseLocal(Quick());
  rig.ads->ShowBanner();  // before the service is up: shown once it is
  rig.Seconds(1);
  ASSERT_NE(rig.View(), nullptr);
  EXPECT_TRUE(rig.View()->BannerVisible());
  rig.ads->HideBanner();
  EXPECT_FALSE(rig.View()->BannerVisible());
  rig.ads->ShowBanner();
  EXPECT_TRUE(rig.View()->BannerVisible());
  rig.ads->DestroyBanner();
  EXPECT_FALSE(rig.View()->BannerVisible());
}

// --- interstitial gates -------------------------------------------------------------------

TEST(FirstThreeMinutesGate, OnlyTheVeryFirstLaunchIsAdFreeForThreeMinutesOfGameTime) {
  struct Case {
    const char* name;
    bool firstLaunch;
    double pausedSeconds;  // real time with the time scale at 0, before the request
    double gameSeconds;    // scaled time before the request
    bool shown;
  } cases[] = {
      {"first launch, at 179.5 s", true, 0, 179.5, false},
      {"first launch, at 180 s", true, 0, 180, true},
      {"first launch, 60 s paused do not count", true, 60, 150, false},
      {"first launch, paused time and 180 s of play", true, 60, 180, true},
      {"a later launch, at once", false, 0, 0.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdRig rig(0.25);  // the clock's step cap: scaled time follows every frame
    if (!c.firstLaunch) rig.MarkLaunched();
    bv::Object& shop = rig.world.createObject("Shop");
    bv::Object& adsButton = rig.world.createObject("AdsButton");
    FirstThreeMinutes& f = rig.AddFirstThreeMinutes();
    f.SetMenuButtons(&shop, &adsButton);
    ScriptedProvider& p = rig.UseScripted();
    p.interstitialReady = true;
    rig.world.clock().setTimeScale(0);
    rig.Seconds(c.pausedSeconds);
    rig.world.clock().setTimeScale(1);
    rig.Seconds(c.gameSeconds);
    EXPECT_EQ(shop.activeSelf(), !c.firstLaunch);
    EXPECT_EQ(rig.playerState->store().getInt(FirstThreeMinutes::kKey).value_or(0), 1);
    rig.ads->ShowInterstitial();
    EXPECT_EQ(p.Count("show interstitial"), c.shown ? 1 : 0);
    EXPECT_EQ(f.isFinished, c.shown) << "counted " << f.interval;
  }
}

TEST(FirstThreeMinutesGate, ASecondInstanceRemovesItself) {
  AdRig rig(0.5);
  FirstThreeMinutes& first = rig.AddFirstThreeMinutes();
  rig.AddFirstThreeMinutes();
  rig.Frames(1);
  EXPECT_EQ(FirstThreeMinutes::Instance, &first);
  int live = 0;
  for (auto& r : rig.world.roots()) live += r->getComponent<FirstThreeMinutes>() != nullptr;
  EXPECT_EQ(live, 1);
}

TEST(WelcomeUser, RefusesInterstitialsOnlyWhileRewardedAndBannerWork) {
  AdRig rig(0.5);
  rig.MarkLaunched();
  ScriptedProvider& p = rig.UseScripted();
  rig.ads->welcomeUser = true;
  rig.Frames(2);
  p.interstitialReady = p.rewardedReady = true;
  rig.ads->ShowInterstitial();
  Outcome o;
  rig.ads->ShowRewardedAd(o.Reward(), o.NotRewarded());
  rig.ads->ShowBanner();
  EXPECT_EQ(p.Count("show interstitial"), 0);
  EXPECT_EQ(rig.ads->interstitialRequests, 1);
  EXPECT_EQ(p.Count("show rewarded"), 1);
  EXPECT_EQ(p.Count("show banner"), 1);
  rig.ads->welcomeUser = false;
  rig.ads->ShowInterstitial();
  EXPECT_EQ(p.Count("show interstitial"), 1);
}

}  // namespace
}  // namespace brightvale::test
