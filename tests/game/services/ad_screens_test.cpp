// Test advertisements over a level in play, drawn headless for looking at (ads_*.png in the
// build folder): an interstitial counting down, a rewarded one mid-countdown, the banner.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/image_io.h"
#include "engine/render/render_system.h"
#include "game/services/ad_manager.h"
#include "game/services/first_three_minutes.h"
#include "game/services/local_ad_provider.h"
#include "game/services/test_ad_view.h"
#include "tests/game/play/play_rig.h"

namespace brightvale::test {
namespace {

void Shot(PlayRig& rig, const std::string& name, int width = 540) {
  auto& render = rig.world.system<bv::RenderSystem>();
  render.setDrawingPaused(false);
  render.step(rig.world);
  render.setDrawingPaused(true);
  ASSERT_TRUE(rig.platform.saveScreenshot(name));
  bv::Image img;
  ASSERT_TRUE(bv::loadPng(name, img));
  EXPECT_EQ(img.width, width);
}

TEST(AdScreens, InterstitialRewardedAndBannerOverALevel) {
  PlayRig rig({540, 960}, true, 1.0 / 20);
  ASSERT_TRUE(rig.playerState->store().setInt(FirstThreeMinutes::kKey, 1));  // not the first launch
  Config::SetCurrLevel(8, true);
  rig.SetLevel(8, PlayRig::PictureLevel());
  rig.Load();
  rig.UntilPlaying();
  ASSERT_NE(AdManager::Instance, nullptr);
  auto* provider = dynamic_cast<LocalAdProvider*>(AdManager::Instance->provider());
  ASSERT_NE(provider, nullptr);

  AdManager::Instance->ShowInterstitial();
  ASSERT_TRUE(provider->IsShowing());
  rig.Seconds(1);
  Shot(rig, "ads_interstitial.png");
  rig.Seconds(provider->settings().interstitialSeconds);
  Shot(rig, "ads_interstitial_closable.png");
  provider->view()->TapClose();
  rig.Seconds(1.5);  // the next one loads

  bool rewarded = false;
  AdManager::Instance->ShowRewardedAd([&] { rewarded = true; });
  ASSERT_TRUE(provider->IsShowing());
  rig.Seconds(provider->settings().rewardedSeconds * 0.4);
  Shot(rig, "ads_rewarded_mid.png");
  provider->view()->TapClose();
  rig.Seconds(1.5);
  EXPECT_FALSE(rewarded);

  AdManager::Instance->ShowBanner();
  rig.Seconds(1);
  Shot(rig, "ads_banner.png");
}

TEST(AdScreens, ARewardedOneOnAWideWindowAndATallOne) {
  const struct {
    const char* name;
    bv::Vec2 size;
  } shapes[] = {{"ads_rewarded_3x4.png", {720, 960}}, {"ads_rewarded_9x19_5.png", {540, 1170}}};
  for (const auto& s : shapes) {
    SCOPED_TRACE(s.name);
    PlayRig rig(s.size, true, 1.0 / 20);
    Config::SetCurrLevel(8, true);
    rig.SetLevel(8, PlayRig::PictureLevel());
    rig.Load();
    rig.UntilPlaying();
    AdManager::Instance->ShowRewardedAd([] {});
    rig.Seconds(2);
    Shot(rig, s.name, static_cast<int>(s.size.x));
  }
}

}  // namespace
}  // namespace brightvale::test
