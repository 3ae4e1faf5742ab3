#include "game/config/config.h"

#include <array>

namespace brightvale {

std::string_view Config::Name(ITEMHELP_TYPE t) {
  switch (t) {
    case ITEMHELP_TYPE::UNDO:
      return "UNDO";
    case ITEMHELP_TYPE::SUGGEST:
      return "SUGGEST";
    case ITEMHELP_TYPE::SHUFFLE:
      return "SHUFFLE";
    case ITEMHELP_TYPE::SKIP:
      return "SKIP";
  }
  return "";
}

std::string_view Config::Name(THEME_TYPE t) {
  switch (t) {
    case THEME_TYPE::fruits:
      return "fruits";
    case THEME_TYPE::test:
      return "test";
  }
  return "";
}

std::string_view Config::Name(TUT t) {
  switch (t) {
    case TUT::TUT_NEXTLEVEL_LEVEL1:
      return "TUT_NEXTLEVEL_LEVEL1";
    case TUT::TUT_TOUCHSPIN_LEVEL5:
      return "TUT_TOUCHSPIN_LEVEL5";
  }
  return "";
}

bool Config::ToItemHelp(SHOPITEM s, ITEMHELP_TYPE& out) {
  switch (s) {
    case SHOPITEM::UNDO:
      out = ITEMHELP_TYPE::UNDO;
      return true;
    case SHOPITEM::SUGGEST:
      out = ITEMHELP_TYPE::SUGGEST;
      return true;
    case SHOPITEM::SHUFFLE:
      out = ITEMHELP_TYPE::SHUFFLE;
      return true;
    case SHOPITEM::COIN:
      break;
  }
  return false;
}

bool Config::ToShopItem(ITEMHELP_TYPE h, SHOPITEM& out) {
  switch (h) {
    case ITEMHELP_TYPE::UNDO:
      out = SHOPITEM::UNDO;
      return true;
    case ITEMHELP_TYPE::SUGGEST:
      out = SHOPITEM::SUGGEST;
      return true;
    case ITEMHELP_TYPE::SHUFFLE:
      out = SHOPITEM::SHUFFLE;
      return true;
    case ITEMHELP_TYPE::SKIP:
      break;
  }
  return false;
}

void Config::ResetProcessState() {
  gameState = GAME_STATE::START;
  currTheme = THEME_TYPE::fruits;
  listStartMoveType.clear();
  isShowTut2 = isShowTut3 = isShowTut4 = false;
  isIdleHintTaught = false;
  isSelectLevel = false;
  currSelectLevel = 1;
  isHackMode = false;
  interstitialAd_countWin = interstitialAd_countLose = 0;
  interstitialAd_countPause = interstitialAd_countRestart = 0;
}

const ItemData* ItemData::Get(int itemType) {
  static const std::array<ItemData, Config::ITEM_TYPE_COUNT> records = [] {
    std::array<ItemData, Config::ITEM_TYPE_COUNT> r{};
    for (int i = 0; i < Config::ITEM_TYPE_COUNT; ++i)
      r[static_cast<size_t>(i)].itemType = static_cast<Config::ITEM_TYPE>(i + 1);
    return r;
  }();
  if (itemType < 1 || itemType > Config::ITEM_TYPE_COUNT) return nullptr;
  return &records[static_cast<size_t>(itemType - 1)];
}

}  // namespace brightvale
