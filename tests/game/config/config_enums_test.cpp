#include <gtest/gtest.h>

#include "game/config/config.h"

namespace brightvale {
namespace {

TEST(ConfigEnums, StoredNumbersAndNamesAreFixed) {
  EXPECT_EQ(static_cast<int>(Config::ITEM_TYPE::ITEM_1), 1);
  EXPECT_EQ(static_cast<int>(Config::ITEM_TYPE::ITEM_20), 20);
  EXPECT_EQ(ItemData::Get(0), nullptr) << "no kind 0";
  EXPECT_EQ(ItemData::Get(21), nullptr);
  ASSERT_NE(ItemData::Get(1), nullptr);
  EXPECT_EQ(ItemData::Get(1)->itemType, Config::ITEM_TYPE::ITEM_1);
  EXPECT_EQ(ItemData::Get(7), ItemData::Get(7)) << "one shared record per kind";
  EXPECT_EQ(Config::Name(Config::ITEMHELP_TYPE::SHUFFLE), "SHUFFLE");
  EXPECT_EQ(Config::Name(Config::THEME_TYPE::fruits), "fruits");
  EXPECT_EQ(Config::Name(Config::TUT::TUT_TOUCHSPIN_LEVEL5), "TUT_TOUCHSPIN_LEVEL5");
  EXPECT_EQ(static_cast<int>(Config::GAME_STATE::REWARD), 7);
  EXPECT_EQ(static_cast<int>(Config::START_MOVE_TYPE::BOTTOM), 3);
}

TEST(ConfigEnums, ShopItemsAndHelpItemsAreOffsetByOne) {
  const struct {
    Config::SHOPITEM shop;
    bool hasHelp;
    Config::ITEMHELP_TYPE help;
  } cases[] = {{Config::SHOPITEM::COIN, false, {}},
               {Config::SHOPITEM::UNDO, true, Config::ITEMHELP_TYPE::UNDO},
               {Config::SHOPITEM::SUGGEST, true, Config::ITEMHELP_TYPE::SUGGEST},
               {Config::SHOPITEM::SHUFFLE, true, Config::ITEMHELP_TYPE::SHUFFLE}};
  for (const auto& c : cases) {
    Config::ITEMHELP_TYPE h{};
    EXPECT_EQ(Config::ToItemHelp(c.shop, h), c.hasHelp);
    if (!c.hasHelp) continue;
    EXPECT_EQ(h, c.help);
    EXPECT_EQ(static_cast<int>(c.shop), static_cast<int>(h) + 1);
    Config::SHOPITEM back{};
    EXPECT_TRUE(Config::ToShopItem(h, back));
    EXPECT_EQ(back, c.shop);
  }
  Config::SHOPITEM none{};
  EXPECT_FALSE(Config::ToShopItem(Config::ITEMHELP_TYPE::SKIP, none));
}

TEST(ConfigLevelGameRecord, StartValues) {
  ConfigLevelGame c;
  EXPECT_FLOAT_EQ(c.timeA, 5);
  EXPECT_FLOAT_EQ(ConfigLevelGame::scoreInterval_Decrease, 1.0f);
  EXPECT_FLOAT_EQ(ConfigLevelGame::scoreInterval_Increase, 3.0f);
  EXPECT_EQ(c.listScrore_Stars, (std::vector<float>{0, 25, 50, 75}));
}

}  // namespace
}  // namespace brightvale
