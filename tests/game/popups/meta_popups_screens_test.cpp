// Frames of the meta popups for review, written to the build folder (meta_*.png): the wheel
// before, during and after a spin, the chest dropping in and open, the reward popup,
// settings, rating and consent.

#include <gtest/gtest.h>

#include "engine/render/image_io.h"
#include "game/config/config.h"
#include "game/menu/menu_manager.h"
#include "game/popups/common/rate_popup.h"
#include "game/popups/meta/chest_popup.h"
#include "game/popups/meta/consent_popup.h"
#include "game/popups/meta/setting_popup.h"
#include "game/popups/meta/spin_wheel.h"
#include "tests/game/menu/menu_rig.h"

namespace brightvale::test {
namespace {

constexpr bv::Vec2 kScreen{540, 960};

void Check(MenuRig& rig, const std::string& file) {
  rig.Shot(file);
  bv::Image img;
  ASSERT_TRUE(bv::loadPng(file, img));
  EXPECT_EQ(img.width, static_cast<int>(kScreen.x));
}

MenuRigOptions Drawing() {
  MenuRigOptions o = MenuRigOptions::Drawing();
  o.screen = kScreen;
  o.dt = 1.0 / 30;
  return o;
}

TEST(MetaScreens, WheelBeforeDuringAndAfterASpin) {
  MenuRig rig(Drawing());
  rig.world.random().seed(5);
  Config::SetCurrLevel(8, true);
  rig.Load("Menu");
  rig.Seconds(1.5);
  Check(rig, "meta_menu.png");
  SpinPopup* spin = MenuManager::instance->spinPopup.get();
  spin->OpenSpinPopup();
  rig.Seconds(2.3);
  Check(rig, "meta_wheel_before.png");
  Config::SetCoin(500, false);
  spin->TouchSpinCoin();
  rig.Seconds(2.2);
  Check(rig, "meta_wheel_during.png");
  rig.Seconds(2.9);
  Check(rig, "meta_wheel_after.png");
  rig.Seconds(1.2);
  Check(rig, "meta_reward.png");
}

TEST(MetaScreens, ChestDropsInAndOpens) {
  MenuRig rig(Drawing());
  rig.world.random().seed(3);
  Config::SetCurrLevel(8, true);
  Config::SetChestCountStar(15);
  rig.Load("Menu");
  rig.Seconds(1.5);
  Check(rig, "meta_menu_chest_full.png");
  MenuManager::instance->starChest->TouchChest();
  rig.Seconds(1.2);
  Check(rig, "meta_chest_drop.png");
  rig.Seconds(5.5);
  Check(rig, "meta_chest_open.png");
}

TEST(MetaScreens, SettingsRatingAndConsent) {
  MenuRig rig(Drawing());
  Config::SetCurrLevel(8, true);
  rig.Load("Menu");
  rig.Seconds(1.5);
  MenuManager& m = *MenuManager::instance;
  m.OpenSettingPopup();
  rig.Seconds(1.0);
  Check(rig, "meta_settings.png");
  m.settingPopup->TouchMore();
  rig.Seconds(1.0);
  Check(rig, "meta_settings_options.png");
  m.settingPopup->TouchBack();
  rig.Seconds(1.0);
  m.settingPopup->TouchRate();
  rig.Seconds(1.5);
  Check(rig, "meta_rate.png");
  m.ratePopup->TouchClose();
  rig.Seconds(0.8);
  m.consentPopup->OpenRatePopup();
  rig.Seconds(1.0);
  Check(rig, "meta_consent.png");
}

}  // namespace
}  // namespace brightvale::test
