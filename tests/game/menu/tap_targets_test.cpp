// Every control of the menu and of each popup opened over it takes a tap at its centre:
// nothing drawn or invisible lies over a button.

#include <gtest/gtest.h>

#include <functional>

#include "game/config/config.h"
#include "game/menu/level_popup.h"
#include "game/menu/menu_manager.h"
#include "game/offerwall/offerwall_popup.h"
#include "game/popups/achievements/achievements_popup.h"
#include "game/popups/achievements/blocker_popup.h"
#include "game/popups/common/rate_popup.h"
#include "game/popups/meta/chest_popup.h"
#include "game/popups/meta/consent_popup.h"
#include "game/popups/meta/reward_popup.h"
#include "game/popups/meta/setting_popup.h"
#include "game/popups/meta/spin_wheel.h"
#include "game/popups/shop/shop_popup.h"
#include "tests/game/hit_check.h"
#include "tests/game/menu/menu_rig.h"

namespace brightvale::test {
namespace {

template <class T>
bv::Object* RootOf(T* popup) {
  return popup ? &popup->object() : nullptr;
}

TEST(TapTargets, EveryMenuAndMenuPopupButtonTakesATapAtItsCentre) {
  MenuRig rig;
  Config::SetCurrLevel(8, true);
  Config::SetCoin(1000, false);
  rig.Load("Menu");
  rig.Seconds(1.5);
  MenuManager& m = *MenuManager::instance;
  // The shop entry and free coins show once the first minutes are over.
  m.shop->setActive(true);
  m.adsButton->setActive(true);
  rig.Frames(1);
  EXPECT_EQ(CoveredButtons(rig.world, m.object()), std::vector<std::string>{}) << "menu";

  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<bv::Object*()> root;
    std::function<void()> close;
    double reveal = 1.5;
  };
  const Case cases[] = {
      {"settings", [&] { m.OpenSettingPopup(); }, [] { return RootOf(SettingPopup::instance); },
       [] { SettingPopup::instance->TouchClose(); }},
      {"rating", [&] { m.OpenRatePopup(); }, [] { return RootOf(RatePopup::instance); },
       [] { RatePopup::instance->TouchClose(); }},
      {"consent", [&] { m.consentPopup->OpenRatePopup(); }, [] { return RootOf(GDPRPopup::instance); },
       [] { GDPRPopup::instance->TouchClose(); }},
      {"shop", [&] { m.OpenShopCoin(); }, [] { return RootOf(ShopPopup2::instance); },
       [] { ShopPopup2::instance->TouchClose(); }},
      {"shop unfolded",
       [&] {
         m.OpenShopCoin();
         ShopPopup2::instance->TouchLoadMore();
       },
       [] { return RootOf(ShopPopup2::instance); }, [] { ShopPopup2::instance->TouchClose(); }},
      {"wheel", [&] { m.TouchSpin(); }, [] { return RootOf(SpinPopup::instance); },
       [] { SpinPopup::instance->TouchClose(); }, 2.5},
      {"chest", [&] { m.OpenChestPopup(true); }, [] { return RootOf(ChestPopup::instance); },
       [] { ChestPopup::instance->TouchClose(); }, 7.0},
      {"reward",
       [&] {
         m.OpenRewardPopup({{Config::SHOPITEM::COIN, 5, 0}}, true);
       },
       [] { return RootOf(RewardPopup::instance); }, [] { RewardPopup::instance->TouchClose(); }},
      {"levels", [&] { m.OpenPopupLevel(); }, [] { return RootOf(LevelPopup::instance); },
       [] { LevelPopup::instance->TouchClose(); }},
      {"achievements", [&] { m.OpenAchievementsPopup(); }, [] { return RootOf(AchievementPopup::instance); },
       [&] { m.CloseAchievementsPopup(); }},
      {"star blocker", [&] { m.OpenBlockerPopup(5); }, [] { return RootOf(BlockPopup::instance); },
       [] { BlockPopup::instance->object().setActive(false); }},
      {"offer walls", [&] { m.OpenOfferwallPopup(); }, [] { return RootOf(OfferwallPopup::Instance); },
       [] { OfferwallPopup::Instance->object().setActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    rig.Seconds(c.reveal);
    bv::Object* root = c.root();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->activeInHierarchy());
    EXPECT_EQ(CoveredButtons(rig.world, *root), std::vector<std::string>{});
    c.close();
    rig.Seconds(1.0);
  }
}

}  // namespace
}  // namespace brightvale::test
