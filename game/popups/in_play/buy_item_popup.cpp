#include "game/popups/in_play/buy_item_popup.h"

#include "engine/core/tweens.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/config/player_action.h"
#include "game/play/play_flows.h"
#include "game/popups/common/popup_parts.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"

namespace brightvale {

namespace pp = popup_parts;
using HelpType = Config::ITEMHELP_TYPE;
using ShopItem = Config::SHOPITEM;

ConfigItemShopData BuyItemPopup::OfferFor(HelpType type) {
  ConfigItemShopData offer;
  switch (type) {
    case HelpType::UNDO:
      offer.shopItemType = ShopItem::UNDO;
      break;
    case HelpType::SUGGEST:
      offer.shopItemType = ShopItem::SUGGEST;
      break;
    case HelpType::SHUFFLE:
    case HelpType::SKIP:
      offer.shopItemType = ShopItem::SHUFFLE;
      break;
  }
  offer.countItem = 1;
  offer.price = Config::COIN_PRICE_ITEM;
  return offer;
}

const char* BuyItemPopup::Description(ShopItem item) {
  switch (item) {
    case ShopItem::UNDO:
      return "Tap to recall the first tile in the Display Bar";
    case ShopItem::SUGGEST:
      return "Can automatically clear a group of tile one tapped";
    default:
      return "Tap to rearrange the order of tiles on the map";
  }
}

void BuyItemPopup::Bind() {
  if (bound_) return;
  bound_ = true;
  bv::Object& root = object();
  bv::World& w = world();
  const auto owner = lifeToken();
  popup = pp::AddPanel(*this, [this] { HidePopup_Finished(); });
  btnWatchAds = pp::AddButton(w, root, "Panel/BtnBuy", owner, [this] { TouchBuyItem(); });
  btnClose = pp::AddButton(w, root, "Panel/BtnClose", owner, [this] { TouchClose(); });
  for (const auto* b : {&btnWatchAds, &btnClose}) pp::AddView(w, pp::ObjectOf(*b), "ZoomIn", nullptr);
  undoObj = pp::FindObject(root, "Panel/Items/Undo");
  hintObj = pp::FindObject(root, "Panel/Items/Suggest");
  shuffleObj = pp::FindObject(root, "Panel/Items/Shuffle");
  txtDes = pp::Find<bv::ui::Text>(root, "Panel/Description");
  lockGroup = pp::FindObject(root, "Lock");
}

void BuyItemPopup::OpenBuyItemPopup(PlayControls& play, HelpType type) {
  Bind();
  play_ = &play;
  configItemShop = OfferFor(type);
  pp::SetShown(undoObj, configItemShop.shopItemType == ShopItem::UNDO);
  pp::SetShown(hintObj, configItemShop.shopItemType == ShopItem::SUGGEST);
  pp::SetShown(shuffleObj, configItemShop.shopItemType == ShopItem::SHUFFLE);
  if (txtDes) txtDes->setText(Description(configItemShop.shopItemType));

  object().setActive(true);
  PlaySound(&SoundManager::PlaySound_Popup);
  pp::SetShown(lockGroup, false);
  for (bv::Object* o : {pp::ObjectOf(popup), pp::ObjectOf(btnWatchAds), pp::ObjectOf(btnClose)})
    if (o) o->setActive(false);
  bv::tw::sequence(object())
      .InsertCallback(0.01, [this] { pp::Show(pp::ObjectOf(popup)); })
      .InsertCallback(0.4, [this] { pp::Show(pp::ObjectOf(btnWatchAds)); })
      .InsertCallback(1.2, [this] { pp::Show(pp::ObjectOf(btnClose)); });
}

void BuyItemPopup::TouchBuyItem() {
  const int coins = Config::GetCoin();
  if (coins < configItemShop.price) {
    services.AddNotification("Not enough Coin!");
    if (play_) play_->OpenShopPopup();
    return;
  }
  const bool saved = RunPlayerAction("help-item purchase", [&] {
    Config::SetCoin(coins - configItemShop.price, false);
    Config::BuySucces_ItemShop(configItemShop);
  });
  if (!saved) return;  // the popup stays open for another try
  if (play_) play_->SetFreeItem_Success();
  services.AddNotification("Buy Success!");
}

void BuyItemPopup::TouchClose() {
  pp::SetShown(lockGroup, true);
  pp::Hide(pp::ObjectOf(popup));
}

void BuyItemPopup::HidePopup_Finished() {
  if (play_) play_->SetUnPause();
  object().setActive(false);
}

}  // namespace brightvale
