// The scene flow as a player meets it: first launch through level 1 into level 2 and a
// restart; the loading scene's routes; the auto-continue flag; the tester tap sequence.

#include <gtest/gtest.h>

#include <map>

#include "engine/input/key_input.h"
#include "engine/ui/recycling_grid.h"
#include "engine/ui/text.h"
#include "game/config/config.h"
#include "game/config/jump_skip_button_checker.h"
#include "game/menu/level_popup.h"
#include "game/menu/level_select.h"
#include "game/menu/load_scene.h"
#include "game/menu/menu_manager.h"
#include "game/play/auto_player.h"
#include "game/play/game_play_manager.h"
#include "game/popups/achievements/blocker_popup.h"
#include "game/popups/in_play/win_popup.h"
#include "game/popups/meta/chest_popup.h"
#include "game/popups/meta/setting_popup.h"
#include "game/popups/shop/shop_popup.h"
#include "game/services/ad_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"
#include "tests/game/menu/menu_rig.h"

namespace brightvale::test {
namespace {

bool PopupOpen() { return LevelPopup::instance && LevelPopup::instance->object().activeSelf(); }

std::string TextOf(const bv::ui::Ref<bv::ui::Text>& t) { return t ? t->text() : "<none>"; }

BBUIButton* ButtonAt(const bv::Object* root, const char* path) {
  bv::Object* o = root ? root->find(path) : nullptr;
  return o ? o->getComponent<BBUIButton>() : nullptr;
}

TEST(MenuFlow, FirstLaunchThroughLevelOneIntoLevelTwoThenARestart) {
  const auto dir = std::filesystem::temp_directory_path() / ("bv_menu_e2e_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  int coins = 0, stars = 0;
  std::map<int, int> starMap;
  {
    MenuRig rig(MenuRigOptions::At(dir));
    rig.Load("PreLoad");
    ASSERT_TRUE(rig.RunUntil([] { return LoadSceneManager::instance != nullptr; }, 0.5));
    // A fresh player skips the menu: the loading screen opens level 1 directly.
    ASSERT_TRUE(rig.RunUntil([] { return GamePlayManager::instance && Config::levelInPlay == 1; }, 2.5));
    EXPECT_EQ(MenuManager::instance, nullptr);

    AutoplayResult result;
    InstallAutoplay(rig.world, [&](const AutoplayResult& r) { result = r; });
    ASSERT_TRUE(rig.RunUntil([&] { return result.level != 0; }, 300));
    ASSERT_TRUE(result.won) << result.Line();
    EXPECT_EQ(Config::currLevel, 2);

    ASSERT_TRUE(rig.RunUntil([] { return WinPopup2::instance != nullptr; }, 3));
    BBUIButton* next = WinPopup2::instance->btnNextLevel.get();
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(rig.RunUntil([&] { return next->object().activeInHierarchy() && next->Interactable(); }, 3));
    rig.Seconds(0.5);
    rig.Click(WinPopup2::instance->claimStarsButton.get());  // the player takes the stars
    rig.Click(next);
    ASSERT_TRUE(rig.RunUntil([] { return MenuManager::instance != nullptr; }, 1));
    // Straight on: the level list opens by itself.
    ASSERT_TRUE(rig.RunUntil(PopupOpen, 1.5));
    rig.Seconds(0.8);

    // A detour through the shop for the daily gift, then level 2 from the list.
    rig.Click(LevelPopup::instance->btnClose.get());
    ASSERT_FALSE(PopupOpen());
    const int before = Config::currCoin;
    // The shop entry stays hidden in a first launch's ad-free minutes; the coin counter's "+"
    // opens the shop all the same.
    EXPECT_FALSE(MenuManager::instance->shop->activeSelf());
    rig.Click(MenuManager::instance->coinGroup->btnAddCoin.get());
    rig.Seconds(0.3);
    ASSERT_NE(ShopPopup2::instance, nullptr);
    ItemShop_FreeCoin* gift = ShopPopup2::instance->object().getComponentInChildren<ItemShop_FreeCoin>();
    ASSERT_NE(gift, nullptr);
    rig.Click(gift->btnBuy.get());
    EXPECT_EQ(Config::currCoin, before + gift->itemShopData.countItem);
    rig.Click(ShopPopup2::instance->btnClose.get());
    EXPECT_FALSE(ShopPopup2::instance->IsOpen());

    rig.Click(MenuManager::instance->btnLevel.get());
    rig.Seconds(0.5);
    ASSERT_TRUE(PopupOpen());
    bv::Object* cell = LevelPopup::instance->grid->cellFor(1);
    ASSERT_NE(cell, nullptr);
    rig.Click(ButtonAt(cell, "itemLevelView"));
    ASSERT_TRUE(rig.RunUntil([] { return GamePlayManager::instance && Config::levelInPlay == 2; }, 2));
    coins = Config::currCoin;
    stars = Config::GetCountStars();
    starMap = Config::currDic_LevelStars;
    EXPECT_GT(stars, 0) << "the won level 1 recorded its stars";
  }
  {
    MenuRig rig(MenuRigOptions::At(dir));
    rig.Load("PreLoad");
    ASSERT_TRUE(rig.RunUntil([] { return MenuManager::instance != nullptr; }, 2.5));
    EXPECT_EQ(GamePlayManager::instance, nullptr);
    rig.Seconds(1);
    MenuManager& menu = *MenuManager::instance;
    EXPECT_EQ(TextOf(menu.txtLevel), "LEVEL : 2");
    EXPECT_EQ(TextOf(menu.coinGroup->txtCoin), std::to_string(coins));
    EXPECT_EQ(TextOf(menu.txtTotalStars), std::to_string(stars));
    EXPECT_EQ(Config::currDic_LevelStars, starMap);
    EXPECT_FALSE(PopupOpen());  // no auto-continue after a restart
  }
  std::filesystem::remove_all(dir);
}

TEST(MenuFlow, LoadingSceneRoutesAfterTwoSeconds) {
  struct Case {
    int currLevel;
    bool levelAsked;  // --level on the command line
    bool toPlay;
  };
  const Case cases[] = {{1, false, true}, {2, false, false}, {57, false, false}, {57, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.currLevel);
    MenuRig rig;
    Config::SetCurrLevel(c.currLevel, true);
    Config::currLevel = 1;  // the loading scene reads it back from the store
    if (c.levelAsked) {
      Config::isSelectLevel = true;
      Config::currSelectLevel = 9;
    }
    rig.Load("LoadScene");
    const double start = rig.Now() - rig.platform.frameDt();
    ASSERT_TRUE(rig.RunUntil([] { return LoadSceneManager::instance == nullptr; }, 3));
    rig.Frames(1);  // the new scene's first frame
    EXPECT_NEAR(rig.Now() - start, LoadSceneManager::kLoadSeconds + 2 * rig.platform.frameDt(), 1e-6);
    EXPECT_EQ(GamePlayManager::instance != nullptr, c.toPlay);
    EXPECT_EQ(MenuManager::instance != nullptr, !c.toPlay);
    if (c.levelAsked) {
      EXPECT_EQ(Config::levelInPlay, 9);
    }
  }
}

TEST(MenuFlow, AutoContinueOpensTheLevelListOneSecondAfterStart) {
  for (bool flag : {true, false}) {
    SCOPED_TRACE(flag);
    MenuRig rig;
    Config::SetCurrLevel(4, true);
    JumpSkipButtonChecker::Ensure(rig.world).isUsed = flag;
    rig.Load("Menu");
    const double start = rig.Now();  // the menu started in this frame
    EXPECT_FALSE(JumpSkipButtonChecker::Instance->isUsed);
    const bool opened = rig.RunUntil(PopupOpen, 3);
    EXPECT_EQ(opened, flag);
    if (flag) {
      EXPECT_NEAR(rig.Now() - start, 1.0, rig.platform.frameDt() / 2);
    }
    // The banner follows 0.25 s after start either way.
    ASSERT_NE(AdManager::Instance, nullptr);
    EXPECT_TRUE(AdManager::Instance->bannerShown);
  }
}

TEST(MenuFlow, ShopEntriesWaitForTheEndOfTheFirstMinutes) {
  for (bool finished : {false, true}) {
    SCOPED_TRACE(finished);
    MenuRig rig;
    MenuManager::firstMinutesFinished = [finished] { return finished; };
    Config::SetCurrLevel(3, true);
    rig.Load("Menu");
    rig.Seconds(1.2);  // past the reveal of every button
    MenuManager& menu = *MenuManager::instance;
    EXPECT_EQ(menu.shop->activeSelf(), finished);
    EXPECT_EQ(menu.adsButton->activeSelf(), finished);
    EXPECT_EQ(menu.btnShop->object().activeInHierarchy(), finished);
    EXPECT_TRUE(menu.btnLevel->object().activeInHierarchy());
    MenuManager::firstMinutesFinished = nullptr;
  }
}

TEST(MenuFlow, PlayStartsTheCurrentLevelAndLevelsOpensTheList) {
  const struct {
    const char* tap;
    int starsNeededOnLevel7;  // 0: no blocker
    bool plays, listOpens, blocked;
    int interstitials;
  } cases[] = {
      {"play", 0, true, false, false, 1},
      {"levels", 0, false, true, false, 0},
      {"play", 30, false, false, true, 0},  // the current level obeys its star blocker
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tap) + " blocker " + std::to_string(c.starsNeededOnLevel7));
    if (c.starsNeededOnLevel7)
      StarBlockers::provider = [n = c.starsNeededOnLevel7] { return std::vector<LevelBlocker>{{7, n}}; };
    MenuRig rig;
    Config::SetCurrLevel(7, true);
    rig.Load("Menu");
    rig.Seconds(1.2);
    MenuManager& menu = *MenuManager::instance;
    ASSERT_NE(AdManager::Instance, nullptr);
    const int adsBefore = AdManager::Instance->interstitialRequests;
    rig.Click(std::string(c.tap) == "play" ? menu.btnPlay.get() : menu.btnLevel.get());
    EXPECT_EQ(AdManager::Instance->interstitialRequests - adsBefore, c.interstitials);
    EXPECT_EQ(PopupOpen(), c.listOpens);
    EXPECT_EQ(BlockPopup::instance && BlockPopup::instance->object().activeInHierarchy(), c.blocked);
    EXPECT_EQ(rig.RunUntil([] { return GamePlayManager::instance && Config::levelInPlay == 7; }, 1), c.plays);
    if (c.plays) {
      EXPECT_EQ(BlockPopup::instance, nullptr) << "the menu's blocker went with the menu";
    }
    StarBlockers::provider = nullptr;
  }
}

TEST(MenuFlow, EscapeClosesWhatIsOnTopAndEnterPressesItsMainButton) {
  MenuRig rig;
  Config::SetCurrLevel(7, true);
  Config::SetChestCountStar(15);
  rig.Load("Menu");
  rig.Seconds(1.2);
  MenuManager& menu = *MenuManager::instance;
  auto& keys = rig.world.system<bv::KeyInput>();
  auto press = [&](bv::Key k, double wait = 0.8) {
    keys.tap(k);
    rig.Seconds(wait);
  };
  // Escape on the bare menu does nothing.
  press(bv::Key::Escape);
  EXPECT_EQ(MenuManager::instance, &menu);

  menu.OpenSettingPopup();
  rig.Seconds(1.0);
  ASSERT_TRUE(menu.settingPopup->object().activeSelf());
  press(bv::Key::Escape);
  EXPECT_FALSE(menu.settingPopup->object().activeSelf()) << "settings closed";

  menu.starChest->TouchChest();
  rig.Seconds(7.0);
  ChestPopup& chest = *menu.chestPopup.get();
  press(bv::Key::Escape);
  EXPECT_TRUE(chest.Asking()) << "closing an unclaimed chest asks first";
  press(bv::Key::Enter);
  EXPECT_FALSE(chest.Asking()) << "Enter stays";
  EXPECT_TRUE(chest.object().activeSelf());
  press(bv::Key::Escape);
  press(bv::Key::Escape);
  EXPECT_FALSE(chest.Asking());
  EXPECT_TRUE(chest.object().activeSelf()) << "Escape on the question is Stay too";
  chest.TouchLeave();
  rig.Seconds(1.0);

  const int ads = AdManager::Instance->interstitialRequests;
  press(bv::Key::Enter);
  EXPECT_EQ(AdManager::Instance->interstitialRequests, ads + 1);
  EXPECT_TRUE(rig.RunUntil([] { return GamePlayManager::instance && Config::levelInPlay == 7; }, 2))
      << "Enter plays";
  // In play, Escape pauses.
  ASSERT_TRUE(rig.RunUntil([] { return Config::gameState == Config::GAME_STATE::PLAYING; }, 5));
  press(bv::Key::Escape);
  EXPECT_EQ(Config::gameState, Config::GAME_STATE::PAUSE);
}

TEST(MenuFlow, TenthTapOnThePartyButtonTurnsTesterModeOnAndTheNextOpensThePrototype) {
  for (int taps : {9, 10, 11}) {
    SCOPED_TRACE(taps);
    MenuRig rig;
    bool prototype = false;
    rig.world.scenes().add("Prototype", [&](bv::World& w) {
      prototype = true;
      w.createObject("Prototype");
    });
    Config::SetCurrLevel(3, true);
    rig.Load("Menu");
    rig.Seconds(1.2);
    BBUIButton* party = MenuManager::instance->btnParty.get();
    ASSERT_NE(party, nullptr);
    for (int i = 0; i < taps; ++i) {
      rig.Tap(party->object());
      rig.Frames(2);
    }
    EXPECT_EQ(Config::isHackMode, taps >= 10);
    EXPECT_EQ(prototype, taps == 11);
    if (taps < 11) {
      EXPECT_EQ(MenuManager::instance->countHack, taps);
      EXPECT_FALSE(PopupOpen());
    }
  }
}

}  // namespace
}  // namespace brightvale::test
