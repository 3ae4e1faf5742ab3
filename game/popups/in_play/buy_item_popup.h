#pragma once
// The help-item purchase popup: opened from a help button whose count is 0 (play state
// SHOP), it shows the item and sells one for COIN_PRICE_ITEM coins.
//
// Requirements: the offer is the help kind's shop item (skip is offered as shuffle), count
// 1; the matching picture and description show, the other two hide. Buying with too few
// coins shows "Not enough Coin!" and opens the coin shop, changing nothing else; otherwise
// the price is taken, one item added, the play screen's counts redrawn at once and "Buy
// Success!" shown; the popup stays for another purchase. Closing hides the panel and
// hands play back once it has hidden. Timeline: panel 0.01 s, buy 0.4 s, close 1.2 s.

#include "engine/core/component.h"
#include "engine/ui/ui_ref.h"
#include "game/config/config.h"
#include "game/play/play_flows.h"
#include "game/popups/common/popup_services.h"
#include "game/ui/object_link.h"
#include "game/ui/scene_instance.h"

namespace bv::ui {
class Text;
}

namespace brightvale {

class BBUIButton;
class BBUIView;

class BuyItemPopup : public bv::Behaviour<BuyItemPopup> {
 public:
  static inline BuyItemPopup* instance = nullptr;

  // The offer for a help kind and its description.
  static ConfigItemShopData OfferFor(Config::ITEMHELP_TYPE type);
  static const char* Description(Config::SHOPITEM item);

  ConfigItemShopData configItemShop;
  bv::ui::Ref<BBUIView> popup;
  bv::ui::Ref<BBUIButton> btnWatchAds, btnClose;
  ObjectLink undoObj, hintObj, shuffleObj;
  bv::ui::Ref<bv::ui::Text> txtDes;
  ObjectLink lockGroup;
  PopupServices services;

  void Bind();

  void OpenBuyItemPopup(PlayControls& play, Config::ITEMHELP_TYPE type);
  void TouchBuyItem();
  void TouchClose();

 protected:
  void Awake() override { sceneInstance_.claim(); }
  void OnDestroy() override { sceneInstance_.release(); }

 private:
  SceneInstance<BuyItemPopup> sceneInstance_{instance, *this};
  void HidePopup_Finished();

  PlayRef play_;
  bool bound_ = false;
};

}  // namespace brightvale
