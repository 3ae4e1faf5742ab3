// The menu's meta popups on the fixed clock: the wheel's pick, landing and free-spin clock,
// paid spins, the star chest, rewards, settings across a restart, rating and consent.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <fstream>

#include "engine/base/log.h"
#include "engine/platform/open_url.h"
#include "engine/render/text/text_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board/game_level_manager.h"
#include "game/board/item_tile.h"
#include "game/config/config.h"
#include "game/menu/menu_manager.h"
#include "game/play/game_play_manager.h"
#include "game/popups/common/notification_popup.h"
#include "game/popups/common/rate_popup.h"
#include "game/popups/meta/chest_popup.h"
#include "game/popups/meta/consent_popup.h"
#include "game/popups/meta/reward_popup.h"
#include "game/popups/meta/setting_popup.h"
#include "game/popups/meta/spin_wheel.h"
#include "game/popups/shop/shop_popup.h"
#include "game/sound/music_manager.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"
#include "game/ui/count_down.h"
#include "game/ui/reduced_motion.h"
#include "tests/game/hit_check.h"
#include "tests/game/menu/menu_rig.h"

namespace brightvale::test {
namespace {

using namespace std::chrono;
using SHOPITEM = Config::SHOPITEM;
namespace sr = spin_rules;

// Rewarded requests wait for the test's answer; toasts are kept.
struct Fake {
  std::deque<std::pair<PopupServices::Callback, PopupServices::Callback>> pending;
  std::vector<std::string> toasts;
  PopupServices Make() {
    PopupServices s;
    s.rewarded = [this](auto onReward, auto onNot, std::weak_ptr<const void>) {
      pending.emplace_back(std::move(onReward), std::move(onNot));
    };
    s.toast = [this](const std::string& t) { toasts.push_back(t); };
    return s;
  }
  void Answer(bool rewarded) {
    ASSERT_FALSE(pending.empty());
    auto [r, n] = std::move(pending.front());
    pending.pop_front();
    (rewarded ? r : n)();
  }
};

// --- rules --------------------------------------------------------------------------------

TEST(SpinRules, WeightedPickFollowsTheWeights) {
  const std::vector<float> w = {20, 15, 15, 10, 15, 10, 5, 10};
  bv::Random random(1234);
  constexpr int kDraws = 200000;
  int wins[sr::kSlots] = {};
  for (int i = 0; i < kDraws; ++i) ++wins[sr::SlotForPick(sr::RandomPercentage(w, random))];
  for (int k = 0; k < sr::kSlots; ++k) {
    // Weight k wins slot k + 1; the last weight wins slot 0.
    const double expected = w[(k + sr::kSlots - 1) % sr::kSlots] / 100.0;
    EXPECT_NEAR(wins[k] / double(kDraws), expected, 0.005) << "slot " << k;
  }
}

TEST(SpinRules, OneWeightAloneAlwaysWins) {
  bv::Random random(7);
  for (int k = 0; k < sr::kSlots; ++k) {
    std::vector<float> w(sr::kSlots, 0);
    w[k] = 1;
    for (int i = 0; i < 500; ++i)
      ASSERT_EQ(sr::SlotForPick(sr::RandomPercentage(w, random)), (k + 1) % sr::kSlots) << "weight " << k;
  }
}

TEST(SpinRules, LandingAngleBringsEverySlotUnderThePointer) {
  for (int k = 0; k < sr::kSlots; ++k) {
    const float a = sr::LandingAngle(k);
    EXPECT_LE(a, -1440) << "several whole turns, clockwise";
    EXPECT_EQ(sr::SectorOf(a), k);
    EXPECT_NEAR(std::fmod(a + 3600.0f, 360.0f), 45.0f * k, 1e-3);
  }
  struct Case {
    float deg;
    int sector;
  };
  for (const Case c :
       {Case{0, 0}, {44.9f, 0}, {45, 1}, {359.9f, 7}, {-1, 7}, {-45, 7}, {-45.1f, 6}, {720, 0}})
    EXPECT_EQ(sr::SectorOf(c.deg), c.sector) << c.deg;
}

TEST(ChestRoll, AFullChestAlwaysHoldsCoinsAndHints) {
  bv::Random random(99);
  int undo = 0, shuffle = 0, suggest2 = 0;
  constexpr int kRolls = 4000;
  for (int i = 0; i < kRolls; ++i) {
    const auto list = RollChest(true, random);
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0].shopItemType, SHOPITEM::COIN);
    EXPECT_GE(list[0].countItem, 50);
    EXPECT_LE(list[0].countItem, 99);
    int order = 0, suggests = 0;
    for (const auto& d : list) {
      EXPECT_GE(static_cast<int>(d.shopItemType), order) << "entries keep the table's order";
      order = static_cast<int>(d.shopItemType);
      if (d.shopItemType == SHOPITEM::UNDO) {
        EXPECT_EQ(d.countItem, 1);
        ++undo;
      }
      if (d.shopItemType == SHOPITEM::SHUFFLE) {
        EXPECT_EQ(d.countItem, 1);
        ++shuffle;
      }
      if (d.shopItemType == SHOPITEM::SUGGEST) {
        ++suggests;
        EXPECT_TRUE(d.countItem == 1 || d.countItem == 2);
        suggest2 += d.countItem == 2;
      }
    }
    EXPECT_EQ(suggests, 1);
  }
  for (int n : {undo, shuffle, suggest2}) EXPECT_NEAR(n / double(kRolls), 0.5, 0.04);
}

// --- the menu -----------------------------------------------------------------------------

const system_clock::time_point kT0 = sys_days{year{2026} / 5 / 1} + hours{12};

class MetaTest : public testing::Test {
 protected:
  MetaTest() : clock(kT0, hours{0}), rig(Options(clock)) {}
  static MenuRigOptions Options(const PlayerClock& c) {
    MenuRigOptions o;
    o.clock = &c;
    return o;
  }
  void SetUp() override {
    Config::SetCurrLevel(3, true);
    std::ofstream(rig.dataDir / "ads.json") << R"({"fill": 0})";
    rig.Load("Menu");
    rig.Seconds(1.2);
    menu = MenuManager::instance;
    ASSERT_NE(menu, nullptr);
    spin = menu->spinPopup.get();
    ASSERT_NE(spin, nullptr);
    spin->services = fake.Make();
    ASSERT_NE(menu->chestPopup.get(), nullptr);
    menu->chestPopup->services = fake.Make();
  }
  void OpenSpin() {
    spin->OpenSpinPopup();
    rig.Seconds(2.2);
  }
  bool Lock(const ObjectLink& l) const { return l && l->activeSelf(); }
  void Restamp(seconds ago) {
    clock.Set(kT0 - ago);
    Config::SetSpin_LastTime();
    clock.Set(kT0);
  }

  ManualPlayerClock clock;
  MenuRig rig;
  Fake fake;
  MenuManager* menu = nullptr;
  SpinPopup* spin = nullptr;
};

TEST_F(MetaTest, EverySpinLandsItsSlotUnderThePointerAndGrantsIt) {
  OpenSpin();
  bv::Object* disc = spin->spinObj.get();
  ASSERT_NE(disc, nullptr);
  ASSERT_NE(SoundManager::instance, nullptr);
  for (int target = 0; target < sr::kSlots; ++target) {
    SCOPED_TRACE(target);
    spin->listPercents.assign(sr::kSlots, 0);
    spin->listPercents[(target + sr::kSlots - 1) % sr::kSlots] = 1;
    Config::SetCoin(Config::SPIN_PRICE, false);
    SoundManager::instance->clearHistory();
    const ConfigItemShopData drawn = spin->listSpinDatas[target];
    spin->TouchSpinCoin();
    // The price and the drawn prize are stored together as the wheel starts.
    EXPECT_EQ(Config::currCoin, drawn.shopItemType == SHOPITEM::COIN ? drawn.countItem : 0);
    EXPECT_TRUE(spin->isSpin);
    EXPECT_TRUE(Lock(spin->lockGroup));
    rig.Seconds(sr::kSpinSeconds - 0.1);
    EXPECT_TRUE(spin->isSpin) << "the turn lasts five seconds";
    rig.Seconds(0.2);
    ASSERT_FALSE(spin->isSpin);
    EXPECT_FALSE(Lock(spin->lockGroup));
    // A tick per sector passing the pointer (four turns and more; the fastest frames skip some).
    int ticks = 0;
    for (const auto& p : SoundManager::instance->history()) ticks += p.name == "Spin";
    EXPECT_GE(ticks, 16);
    EXPECT_LE(ticks, 48);
    EXPECT_EQ(spin->indexResult, target);
    EXPECT_EQ(sr::SectorOf(disc->transform().localRotation()), target);
    // The won slot's anchor stands straight above the hub, under the pointer.
    const bv::Vec3 hub = disc->transform().position();
    const bv::Vec3 slot = spin->listItemsPos[target]->transform().position();
    EXPECT_NEAR(slot.x, hub.x, 1.0);
    EXPECT_GT(slot.y, hub.y);

    RewardPopup* reward = menu->rewardPopup.get();
    ASSERT_TRUE(reward && reward->IsOpen());
    ASSERT_EQ(reward->listDatas.size(), 1u);
    const ConfigItemShopData prize = spin->listSpinDatas[target];
    EXPECT_EQ(reward->listDatas[0].shopItemType, prize.shopItemType);
    EXPECT_EQ(reward->listDatas[0].countItem, prize.countItem);
    rig.Seconds(1.1);
    const int coins = Config::currCoin;
    rig.Click(reward->btnClose.get());
    reward->TouchClose();  // a second tap while the panel hides credits nothing more
    rig.Seconds(0.8);
    EXPECT_FALSE(reward->IsOpen());
    EXPECT_EQ(Config::currCoin, coins) << "collecting shows the prize; it was stored with the spin";
    EXPECT_TRUE(spin->IsOpen()) << "the wheel stays for further spins";
  }
}

TEST_F(MetaTest, TooFewCoinsForAPaidSpinToastAndOpenTheShop) {
  OpenSpin();
  Config::SetCoin(Config::SPIN_PRICE - 1, false);
  spin->TouchSpinCoin();
  EXPECT_FALSE(spin->isSpin);
  EXPECT_EQ(Config::currCoin, Config::SPIN_PRICE - 1);
  EXPECT_EQ(fake.toasts, std::vector<std::string>{"Not enough Coin!"});
  rig.Seconds(0.6);
  ASSERT_NE(ShopPopup2::instance, nullptr);
  EXPECT_TRUE(ShopPopup2::instance->IsOpen());
}

TEST_F(MetaTest, FreeSpinExactlyOnePeriodAfterTheLast) {
  struct Case {
    int64_t since;
    bool button, popup;
  };
  const Case cases[] = {{Config::TIME_SPIN - 1, false, false},
                        {Config::TIME_SPIN, true, false},
                        {Config::TIME_SPIN + 1, true, true}};
  SpinButtonManager* button = menu->spinButton.get();
  ASSERT_NE(button, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.since);
    Restamp(seconds{c.since});
    button->ShowSpinButton();  // as the menu does when it starts
    EXPECT_EQ(button->Wobbling(), c.button);
    EXPECT_EQ(button->countDownTimeGroup->object().activeSelf(), !c.button);
    OpenSpin();
    EXPECT_EQ(spin->FreeSpinOffered(), c.popup);
    EXPECT_EQ(spin->btnWatchAds->Interactable(), c.popup);
    spin->TouchClose();
    rig.Seconds(0.8);
  }
}

TEST_F(MetaTest, AClockSetBackNeitherFreesNorLocksLongerThanAPeriod) {
  Restamp(seconds{0});  // just spun
  const int64_t spun = Config::GetSpinLastTime();
  clock.Set(kT0 - days{30});  // the player sets the clock a month back
  OpenSpin();
  EXPECT_FALSE(spin->FreeSpinOffered());
  EXPECT_EQ(Config::GetSpinLastTime(), spun - 30 * 86400) << "pulled back to now";
  spin->TouchClose();
  rig.Seconds(0.8);
  clock.Advance(seconds{Config::TIME_SPIN + 1});
  OpenSpin();
  EXPECT_TRUE(spin->FreeSpinOffered()) << "one period after the jump was seen";
}

TEST_F(MetaTest, FreeSpinOnlyForAWatchedAdvertisement) {
  Restamp(seconds{Config::TIME_SPIN + 10});
  OpenSpin();
  const int64_t before = Config::GetSpinLastTime();
  spin->TouchWatchAds();
  EXPECT_TRUE(Lock(spin->lockGroup));
  fake.Answer(false);
  EXPECT_FALSE(Lock(spin->lockGroup));
  EXPECT_FALSE(spin->isSpin);
  EXPECT_EQ(Config::GetSpinLastTime(), before);

  spin->TouchWatchAds();
  fake.Answer(true);
  EXPECT_TRUE(spin->isSpin);
  EXPECT_EQ(Config::GetSpinLastTime(), Config::GetTimeStamp());
  SpinButtonManager* button = menu->spinButton.get();
  EXPECT_FALSE(button->Wobbling());
  EXPECT_TRUE(button->countDownTimeGroup->object().activeSelf());
  EXPECT_DOUBLE_EQ(button->countDownTimeGroup->countTime, Config::TIME_SPIN);
  EXPECT_TRUE(spin->btnWatchAds->Interactable()) << "stays enabled until the popup closes";
}

TEST_F(MetaTest, StarChestOpensAtFifteenAndSpendsTheStars) {
  struct Case {
    int stored;
    const char* label;
    bool openable;
  };
  StarChestButton* chest = menu->starChest.get();
  ASSERT_NE(chest, nullptr);
  for (const Case c : {Case{14, "14/15", false}, Case{15, "15/15", true}, Case{20, "15/15", true}}) {
    SCOPED_TRACE(c.stored);
    Config::SetChestCountStar(c.stored);
    rig.Load("Menu");
    rig.Seconds(1.2);
    menu = MenuManager::instance;
    chest = menu->starChest.get();
    EXPECT_EQ(chest->txtChest->text(), c.label);
    EXPECT_NEAR(chest->imgChest->fillAmount(), std::min(c.stored, 15) / 15.0f, 1e-4);
    EXPECT_EQ(chest->btnChest->Interactable(), c.openable);
    EXPECT_EQ(chest->Pulsing(), c.openable);
  }
  ChestPopup* popup = menu->chestPopup.get();
  popup->services = fake.Make();
  rig.Click(chest->btnChest.get());
  EXPECT_EQ(Config::GetChestCountStar(), 0) << "spent at the tap";
  EXPECT_EQ(chest->txtChest->text(), "0/15");
  EXPECT_FALSE(chest->btnChest->Interactable());
  ASSERT_TRUE(popup->object().activeSelf());
  const auto contents = popup->listDatas;
  ASSERT_GE(contents.size(), 2u);
  rig.Seconds(3.6);

  const int coins = Config::currCoin;
  const int hints = Config::GetCount_ItemHelp(Config::ITEMHELP_TYPE::SUGGEST);
  popup->TouchWatchAds();
  EXPECT_TRUE(Lock(popup->lockGroup));
  fake.Answer(false);
  EXPECT_FALSE(Lock(popup->lockGroup));
  EXPECT_EQ(Config::currCoin, coins);
  EXPECT_TRUE(popup->object().activeSelf()) << "open for another try";

  popup->TouchWatchAds();
  fake.Answer(true);
  EXPECT_EQ(Config::currCoin, coins + contents[0].countItem);
  int suggest = 0;
  for (const auto& d : contents)
    if (d.shopItemType == SHOPITEM::SUGGEST) suggest = d.countItem;
  EXPECT_EQ(Config::GetCount_ItemHelp(Config::ITEMHELP_TYPE::SUGGEST), hints + suggest);
  rig.Seconds(1.0);
  EXPECT_FALSE(popup->object().activeSelf());
}

TEST_F(MetaTest, ClosingTheChestForfeitsItsContents) {
  Config::SetChestCountStar(15);
  rig.Load("Menu");
  rig.Seconds(1.2);
  menu = MenuManager::instance;
  ChestPopup* popup = menu->chestPopup.get();
  popup->services = fake.Make();
  menu->starChest->TouchChest();
  rig.Seconds(6.6);
  const int coins = Config::currCoin;
  // Closing asks first; Stay keeps the chest open with its contents.
  rig.Click(popup->btnClose.get());
  EXPECT_TRUE(popup->Asking());
  ASSERT_NE(popup->confirm.get(), nullptr);
  EXPECT_EQ(CoveredButtons(rig.world, *popup->confirm.get()), std::vector<std::string>{});
  rig.Click(popup->btnStay.get());
  EXPECT_FALSE(popup->Asking());
  EXPECT_TRUE(popup->object().activeSelf());
  EXPECT_FALSE(popup->listDatas.empty());
  // Leave gives them up, as closing always did.
  rig.Click(popup->btnClose.get());
  rig.Click(popup->btnLeave.get());
  rig.Seconds(1.0);
  EXPECT_FALSE(popup->object().activeSelf());
  EXPECT_EQ(Config::currCoin, coins);
  EXPECT_EQ(Config::GetChestCountStar(), 0);
  EXPECT_TRUE(fake.pending.empty());
}

TEST_F(MetaTest, WatchingWithNoVideoReadySaysSo) {
  enum class Where { Chest, Wheel };
  for (Where where : {Where::Chest, Where::Wheel}) {
    SCOPED_TRACE(where == Where::Chest ? "chest" : "wheel");
    std::vector<std::string> toasts;
    PopupServices live;  // the real advertisement service, which has nothing (fill 0)
    live.toast = [&](const std::string& t) { toasts.push_back(t); };
    if (where == Where::Chest) {
      ChestPopup& chest = *menu->chestPopup.get();
      chest.services = live;
      menu->OpenChestPopup(true);
      rig.Seconds(4);
      chest.TouchWatchAds();
      rig.Frames(3);
      EXPECT_TRUE(chest.object().activeSelf());
      EXPECT_FALSE(chest.lockGroup->activeSelf());
      chest.TouchClose();
    } else {
      spin->services = live;
      spin->OpenSpinPopup();
      rig.Seconds(2.5);
      spin->TouchWatchAds();
      rig.Frames(3);
      EXPECT_FALSE(spin->isSpin);
      spin->TouchClose();
    }
    rig.Seconds(1);
    EXPECT_EQ(toasts, std::vector<std::string>{PopupServices::kNoVideo});
  }
}

TEST_F(MetaTest, ContactAndFollowShowTheirAddress) {
  NotificationPopup& toasts = EnsureNotificationPopup(rig.world);
  menu->OpenSettingPopup();
  rig.Seconds(1.0);
  SettingPopup& settings = *menu->settingPopup.get();
  const struct {
    void (SettingPopup::*tap)();
    const char* said;
  } cases[] = {{&SettingPopup::TouchContactus, "Visit brightvale.games/contact"},
               {&SettingPopup::TouchFollowUS, "Visit brightvale.games/community"}};
  for (const auto& c : cases) {
    (settings.*c.tap)();  // headless: the address is recorded, no browser opens
    rig.Frames(1);
    ASSERT_FALSE(toasts.Toasts().empty());
    EXPECT_EQ(toasts.Toasts().back()->txtContent->text(), c.said);
  }
}

TEST_F(MetaTest, AChestNotYetFullSaysHowManyStarsItHolds) {
  Config::SetChestCountStar(14);
  rig.Load("Menu");
  rig.Seconds(1.2);
  NotificationPopup& toasts = EnsureNotificationPopup(rig.world);
  rig.Tap(MenuManager::instance->btnChest->object());
  rig.Frames(2);  // a toast lasts 0.6 s
  ASSERT_EQ(toasts.Toasts().size(), 1u);
  EXPECT_EQ(toasts.Toasts()[0]->txtContent->text(), "14/15 stars: the chest opens at 15");
  EXPECT_FALSE(ChestPopup::instance && ChestPopup::instance->object().activeSelf());
  EXPECT_EQ(Config::GetChestCountStar(), 14);
}

TEST(MetaRating, RatingAndConsentTapsStoreTheSharedFlag) {
  enum class Popup { Rate, Consent, SettingsThenRate };
  enum class Tap { Like, Close };
  struct Case {
    Popup popup;
    Tap tap;
    bool rated;
    bool linkOpened;
  };
  const Case cases[] = {
      {Popup::Rate, Tap::Like, true, true},
      {Popup::Rate, Tap::Close, false, false},
      {Popup::Consent, Tap::Like, true, false},
      {Popup::Consent, Tap::Close, false, false},
      {Popup::SettingsThenRate, Tap::Like, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.popup) * 10 + static_cast<int>(c.tap));
    // A fresh data folder per row: nothing has rated yet.
    MenuRig rig;
    auto& opener = rig.world.system<bv::UrlOpener>();
    rig.Load("Menu");
    rig.Seconds(1.2);
    MenuManager* menu = MenuManager::instance;
    ASSERT_FALSE(Config::GetRate());
    const size_t links = opener.requests().size();
    BBUIButton* like = nullptr;
    BBUIButton* close = nullptr;
    bv::Object* root = nullptr;
    if (c.popup == Popup::Consent) {
      menu->consentPopup->OpenRatePopup();
      like = menu->consentPopup->btnLike.get();
      close = menu->consentPopup->btnClose.get();
      root = &menu->consentPopup->object();
    } else {
      if (c.popup == Popup::SettingsThenRate) {
        menu->OpenSettingPopup();
        rig.Seconds(0.6);
        SettingPopup& settings = *menu->settingPopup.get();
        // The rating popup opens only once the settings panel has hidden.
        bool hiddenFirst = false;
        settings.openRatePopup = [&] {
          hiddenFirst = settings.popup->IsHiding();
          menu->OpenRatePopup();
        };
        rig.Click(settings.btnRate.get());
        rig.Seconds(0.8);
        EXPECT_TRUE(hiddenFirst);
        EXPECT_FALSE(settings.object().activeSelf());
      } else {
        menu->OpenRatePopup();
      }
      like = menu->ratePopup->btnLike.get();
      close = menu->ratePopup->btnClose.get();
      root = &menu->ratePopup->object();
    }
    ASSERT_TRUE(root->activeSelf());
    rig.Seconds(0.8);
    rig.Click(c.tap == Tap::Like ? like : close);
    rig.Seconds(0.8);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(Config::GetRate(), c.rated);
    ASSERT_EQ(opener.requests().size(), links + (c.linkOpened ? 1 : 0));
    if (c.linkOpened) {
      EXPECT_EQ(opener.requests().back(), menu->ratePopup->rateLinkAndorid);
    }
  }
}

TEST(MetaRestart, SwitchesSurviveARestart) {
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / ("bv_switches_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    MenuRig rig(MenuRigOptions::At(dir));
    rig.Load("Menu");
    rig.Seconds(1.2);
    SettingPopup* s = MenuManager::instance->settingPopup.get();
    s->OpenSettingPopup();
    rig.Seconds(0.6);
    rig.Click(s->btnSound.get());
    rig.Click(s->btnMusic.get());
    EXPECT_FALSE(Config::isSound);
    EXPECT_FALSE(Config::isMusic);
    EXPECT_EQ(s->icon_Sound->spritePath(), "Icon/sound_off");
  }
  {
    MenuRig rig(MenuRigOptions::At(dir));
    rig.Load("Menu");
    rig.Seconds(1.2);
    EXPECT_FALSE(Config::isSound);
    EXPECT_FALSE(Config::isMusic);
    SettingPopup* s = MenuManager::instance->settingPopup.get();
    s->OpenSettingPopup();
    rig.Seconds(0.6);
    EXPECT_EQ(s->icon_Sound->spritePath(), "Icon/sound_off");
    EXPECT_EQ(s->icon_Music->spritePath(), "Icon/music_off");
    rig.Click(s->btnMusic.get());
    EXPECT_TRUE(Config::isMusic);
  }
  std::filesystem::remove_all(dir);
}

// Each option of the second settings page: changed through the popup, in effect at once,
// stored, and in effect again after a restart.
TEST(MetaRestart, OptionsApplyAtOnceAndSurviveARestart) {
  using Change = std::function<void(MenuRig&, SettingPopup&)>;
  using Applied = std::function<void(MenuRig&)>;
  const auto tap = [](const char* path) {
    return [path](MenuRig& rig, SettingPopup& s) {
      rig.Tap(*s.object().find(path));
      rig.Seconds(0.1);
    };
  };
  const auto click = [](bv::ui::Ref<BBUIButton> SettingPopup::*button) {
    return [button](MenuRig& rig, SettingPopup& s) { rig.Click((s.*button).get()); };
  };
  // The play screen of level 30 (several floors) after its floors have landed.
  const auto inPlay = [](MenuRig& rig) {
    Config::isSelectLevel = true;
    Config::currSelectLevel = 30;
    rig.Load("Play");
    ASSERT_TRUE(rig.RunUntil([] { return Config::gameState == Config::GAME_STATE::PLAYING; }, 5));
    rig.Seconds(0.3);
  };
  const auto tiles = [] {
    std::vector<ItemTile*> free, covered;
    for (ItemTile* t : GameLevelManager::instance->TilesOnBoard())
      (t->IsFree() ? free : covered).push_back(t);
    return std::pair{free, covered};
  };
  const struct {
    const char* name;
    Change change;
    Applied applied;
  } cases[] = {
      {"sound volume", tap("Options/SoundVolume/Slider"),
       [](MenuRig&) {
         EXPECT_EQ(Config::soundVolume, 50);
         SoundManager::instance->PlaySound_Click();
         EXPECT_FLOAT_EQ(SoundManager::instance->audioSound->volume(), 0.5f);
       }},
      {"music volume", tap("Options/MusicVolume/Slider"),
       [](MenuRig& rig) {
         EXPECT_EQ(Config::musicVolume, 50);
         rig.Frames(1);
         EXPECT_FLOAT_EQ(MusicManager::instance->audioMusic->volume(), 0.5f);
       }},
      {"free-tile outline", click(&SettingPopup::btnFreeTile),
       [&](MenuRig& rig) {
         EXPECT_TRUE(Config::isFreeTileHighlight);
         inPlay(rig);
         const auto [free, covered] = tiles();
         ASSERT_FALSE(free.empty());
         ASSERT_FALSE(covered.empty());
         for (ItemTile* t : free) EXPECT_TRUE(t->outline->object().activeSelf());
         for (ItemTile* t : covered) EXPECT_FALSE(t->outline->object().activeSelf());
       }},
      {"text size", click(&SettingPopup::btnTextSize),
       [](MenuRig& rig) {
         EXPECT_EQ(Config::textSize, Config::TEXT_SIZE_TYPE::LARGE);
         rig.Frames(1);
         EXPECT_FLOAT_EQ(rig.world.system<bv::TextSystem>().textScale(), 1.25f);
       }},
      {"reduced motion", click(&SettingPopup::btnReducedMotion),
       [](MenuRig& rig) {
         EXPECT_TRUE(IsReducedMotion());
         // A button press keeps its timing but does not punch.
         BBUIButton* b = MenuManager::instance->btnSetting.get();
         ASSERT_NE(b, nullptr);
         rig.Tap(b->object());
         rig.Seconds(0.1);
         EXPECT_EQ(b->object().transform().localScale().x, 1.0f);
       }},
      {"high contrast", click(&SettingPopup::btnHighContrast),
       [&](MenuRig& rig) {
         EXPECT_TRUE(Config::isHighContrast);
         inPlay(rig);
         EXPECT_TRUE(GameLevelManager::instance->slotBG->find("slotOutline")->activeSelf());
         const auto [free, covered] = tiles();
         ASSERT_FALSE(covered.empty());
         EXPECT_EQ(covered.front()->shadow->sprite()->name, "Tile/shadow_strong");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("bv_options_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // With the atlas, so pictures carry their names.
    MenuRigOptions options = MenuRigOptions::At(dir);
    options.draw = true;
    {
      MenuRig rig(options);
      Config::SetCurrLevel(6, true);
      rig.Load("Menu");
      rig.Seconds(1.2);
      SettingPopup* s = MenuManager::instance->settingPopup.get();
      s->OpenSettingPopup();
      rig.Seconds(0.6);
      rig.Click(s->btnMore.get());
      c.change(rig, *s);
      c.applied(rig);
    }
    {
      MenuRig rig(options);
      rig.Load("Menu");
      rig.Seconds(1.2);
      c.applied(rig);
    }
    std::filesystem::remove_all(dir);
  }
}

TEST(MetaRating, PlayOffersTheRealRatingPopup) {
  MenuRig rig;
  Config::SetCurrLevel(3, true);
  rig.Load("Play");
  ASSERT_TRUE(rig.RunUntil([] { return GamePlayManager::instance != nullptr; }, 2));
  GamePlayManager::instance->OpenRatePopup();
  rig.Seconds(0.4);
  EXPECT_TRUE(RatePopup::instance == nullptr || !RatePopup::instance->object().activeSelf()) << "0.5 s later";
  rig.Seconds(0.3);
  ASSERT_NE(RatePopup::instance, nullptr);
  EXPECT_TRUE(RatePopup::instance->object().activeSelf());
  rig.Seconds(0.8);
  rig.Click(RatePopup::instance->btnLike.get());
  EXPECT_TRUE(Config::GetRate());
  EXPECT_EQ(rig.world.system<bv::UrlOpener>().requests().size(), 1u);
}

}  // namespace
}  // namespace brightvale::test
