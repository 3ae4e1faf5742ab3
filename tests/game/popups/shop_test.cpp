// The coin shop: buying with coins, the daily gift by local calendar day, the daily limit
// of video rewards, and the folded list.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "engine/base/log.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/config/config.h"
#include "game/menu/menu_manager.h"
#include "game/play/game_play_manager.h"
#include "game/popups/shop/shop_popup.h"
#include "game/ui/bb_ui_button.h"
#include "tests/game/menu/menu_rig.h"

namespace brightvale::test {
namespace {

using namespace std::chrono;
using SHOPITEM = Config::SHOPITEM;

// 2026-03-10 23:59:50 local time at the given offset from UTC.
system_clock::time_point JustBeforeLocalMidnight(seconds offset) {
  return sys_days{year{2026} / 3 / 11} - seconds{10} - offset;
}

class ShopTest : public testing::Test {
 protected:
  explicit ShopTest(seconds offset = hours{2})
      : clock(JustBeforeLocalMidnight(offset), offset), rig(Options(clock)) {}

  static MenuRigOptions Options(const PlayerClock& c) {
    MenuRigOptions o;
    o.clock = &c;
    return o;
  }
  void SetUp() override {
    Config::SetCurrLevel(3, true);
    // No advertisement ever fills: the refusal paths run, and no test ad covers the shop.
    std::ofstream(rig.dataDir / "ads.json") << R"({"fill": 0})";
    rig.Load("Menu");
    rig.Seconds(0.5);
    Open();
  }
  void Open() {
    MenuManager::instance->OpenShopCoin();
    rig.Seconds(0.6);
    shop = ShopPopup2::instance;
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->IsOpen());
  }
  void Reopen() {
    rig.Click(shop->btnClose.get());
    ASSERT_FALSE(shop->IsOpen());
    Open();
  }
  template <class Row>
  Row& RowOf(SHOPITEM kind, int count) {
    std::vector<Row*> rows;
    shop->object().getComponentsInChildren<Row>(rows, true);
    for (Row* r : rows)
      if (r->itemShopData.shopItemType == kind && r->itemShopData.countItem == count) return *r;
    ADD_FAILURE() << "no such row";
    return *rows.front();
  }

  ManualPlayerClock clock;
  MenuRig rig;
  ShopPopup2* shop = nullptr;
};

TEST_F(ShopTest, CoinRowsSellWhenCoinsSuffice) {
  struct Case {
    int coins;
    bool bought;
    const char* toast;
  };
  const Case cases[] = {
      {99, false, "Not enough Coin!"}, {100, true, "Buy Success!"}, {250, true, "Buy Success!"}};
  ItemShop& row = RowOf<ItemShop>(SHOPITEM::UNDO, 1);
  ASSERT_EQ(row.itemShopData.price, 100);
  EXPECT_EQ(row.txtCounItem->text(), "x1");
  EXPECT_EQ(row.txtPrice->text(), "100");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    Config::SetCoin(c.coins, false);
    const int undo = Config::GetCount_ItemHelp(Config::ITEMHELP_TYPE::UNDO);
    bv::log::Capture log;
    bv::log::setMinLevel(bv::LogLevel::Info);
    rig.Click(row.btnBuy.get());
    EXPECT_TRUE(log.contains(c.toast));
    EXPECT_EQ(Config::currCoin, c.bought ? c.coins - 100 : c.coins);
    EXPECT_EQ(Config::GetCount_ItemHelp(Config::ITEMHELP_TYPE::UNDO), undo + (c.bought ? 1 : 0));
    // The shop's own counter follows the coin change.
    EXPECT_EQ(shop->object().find("Panel/Coins/Text")->getComponent<bv::ui::Text>()->text(),
              std::to_string(Config::currCoin));
  }
}

TEST_F(ShopTest, DailyGiftOncePerLocalDayAcrossMidnight) {
  ItemShop_FreeCoin& gift = RowOf<ItemShop_FreeCoin>(SHOPITEM::COIN, 50);
  EXPECT_EQ(gift.txtCounItem->text(), "50");
  const int start = Config::currCoin;
  ASSERT_TRUE(gift.btnBuy->Interactable());
  rig.Click(gift.btnBuy.get());
  rig.Click(gift.btnBuy.get());  // disabled: nothing more
  EXPECT_EQ(Config::currCoin, start + 50);
  EXPECT_FALSE(gift.btnBuy->Interactable());
  // Taken at 23:59:50 local (the clicks' waits are game time): the button counts down to midnight.
  EXPECT_EQ(gift.txtClaim->text(), "00:00:10");
  clock.Advance(seconds{4});
  rig.Frames(1);
  EXPECT_EQ(gift.txtClaim->text(), "00:00:06");

  clock.Advance(seconds{16});  // 00:00:10 the next local day, still 22:00 UTC
  EXPECT_FALSE(gift.btnBuy->Interactable()) << "the day turns only at the next opening";
  Reopen();
  ASSERT_TRUE(gift.btnBuy->Interactable());
  EXPECT_EQ(gift.txtClaim->text(), "Claim");
  rig.Click(gift.btnBuy.get());
  EXPECT_EQ(Config::currCoin, start + 100);
  EXPECT_EQ(gift.txtClaim->text(), "23:59:50");

  clock.Advance(hours{23});  // 23:00:10 the same local day (UTC has turned meanwhile)
  Reopen();
  EXPECT_FALSE(gift.btnBuy->Interactable());
  EXPECT_EQ(gift.txtClaim->text(), "00:59:50");
}

TEST_F(ShopTest, VideoCoinsTenADayAndRefusalsGrantNothing) {
  ItemShop_VideoCoin& video = RowOf<ItemShop_VideoCoin>(SHOPITEM::COIN, 100);
  ItemShop_FreeCoin& gift = RowOf<ItemShop_FreeCoin>(SHOPITEM::COIN, 50);
  EXPECT_EQ(video.txtCountVideo->text(), "10");
  const int start = Config::currCoin;

  // No advertisement ready (the facade's stand-in refuses): blocker released, a toast.
  {
    bv::log::Capture log;
    bv::log::setMinLevel(bv::LogLevel::Info);
    video.TouchBuy();
    EXPECT_TRUE(video.lockGroup->activeSelf()) << "held while the advertisement runs";
    rig.Frames(2);
    EXPECT_TRUE(log.contains("Claim Reward Fail!"));
  }
  EXPECT_FALSE(video.lockGroup->activeSelf());
  EXPECT_EQ(Config::currCoin, start);
  EXPECT_EQ(video.txtCountVideo->text(), "10");

  for (int claim = 1; claim <= 10; ++claim) {
    video.CompleteMethod(true);
    EXPECT_EQ(video.txtCountVideo->text(), std::to_string(10 - claim));
  }
  EXPECT_EQ(Config::currCoin, start + 1000);
  EXPECT_FALSE(video.btnBuy->Interactable());
  video.CompleteMethod(true);  // a late reward past the limit
  EXPECT_EQ(Config::currCoin, start + 1000);
  EXPECT_EQ(Config::GetDaily_VideoCoin_Count(), 0);

  Reopen();  // same day: still spent, and a watched video took the daily gift too
  EXPECT_EQ(video.txtCountVideo->text(), "0");
  EXPECT_FALSE(video.btnBuy->Interactable());
  EXPECT_FALSE(gift.btnBuy->Interactable());

  clock.Advance(minutes{1});
  Reopen();  // the next local day
  EXPECT_EQ(video.txtCountVideo->text(), "10");
  EXPECT_TRUE(video.btnBuy->Interactable());
  EXPECT_TRUE(gift.btnBuy->Interactable());
}

TEST_F(ShopTest, LoadMoreUnfoldsUntilTheNextOpening) {
  ItemShop& pack = RowOf<ItemShop>(SHOPITEM::SHUFFLE, 5);
  EXPECT_FALSE(pack.object().activeSelf());
  rig.Click(shop->btnLoadMores.get());
  EXPECT_TRUE(pack.object().activeSelf());
  EXPECT_FALSE(shop->loadMoreObj->activeSelf());
  shop->scrollView->setVerticalNormalizedPosition(0);
  rig.Frames(2);
  Reopen();
  EXPECT_FALSE(pack.object().activeSelf());
  EXPECT_TRUE(shop->loadMoreObj->activeSelf());
  EXPECT_NEAR(shop->scrollView->verticalNormalizedPosition(), 1.0f, 1e-3f);
}

TEST(ShopOverPlay, ThePlayScreenOpensTheShopOverItself) {
  MenuRig rig;
  rig.Load("Menu");  // the game's services, the shop's opener among them
  rig.Load("Play");
  ASSERT_TRUE(rig.RunUntil([] { return GamePlayManager::instance && Config::levelInPlay == 1; }, 1));
  ASSERT_EQ(ShopPopup2::instance, nullptr);  // the menu's shop went with the menu
  GamePlayManager::instance->OpenShopPopup();
  rig.Seconds(0.6);
  ASSERT_NE(ShopPopup2::instance, nullptr);
  EXPECT_TRUE(ShopPopup2::instance->IsOpen());
  EXPECT_EQ(ShopPopup2::instance->object().world(), &rig.world);
}

}  // namespace
}  // namespace brightvale::test
