#pragma once
// The coin shop (ShopPopup2): one scrolling popup, in the menu and over the play screen.
//
// Rows: help items for coins (ItemShop), a free coin gift once per local calendar day
// (ItemShop_FreeCoin) and coins for a watched rewarded video, at most DAILY_VIDEOCOIN_MAX
// a day (ItemShop_VideoCoin). Rows after the load-more button stay folded until asked for;
// every opening folds them again and scrolls to the top. Daily state lives in the player
// store and is read only when a row becomes active, so a day change while the shop is
// open shows at the next opening. Every outcome the player must see is a toast.
//
// Data: the rows' records are scene data (kShopRows in shop_popup.cpp); the screen is
// screens/popup_shop.json with one screens/popup_shop_row.json per row.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/ui_ref.h"
#include "game/config/config.h"
#include "game/ui/object_link.h"
#include "game/ui/scene_instance.h"

namespace bv::ui {
class Text;
class ScrollRect;
class RectTransform;
}  // namespace bv::ui

namespace brightvale {

class BBUIButton;
class BBUIView;

// A toast for the player, and the same text in the log.
void ShopToast(const std::string& text);

class ItemShop : public bv::Behaviour<ItemShop> {
 public:
  ConfigItemShopData itemShopData;
  bv::ui::Ref<bv::ui::Text> txtCounItem, txtPrice;
  bv::ui::Ref<BBUIButton> btnBuy;

  void TouchBuy();

 protected:
  void Start() override;
};

class ItemShop_FreeCoin : public bv::Behaviour<ItemShop_FreeCoin> {
 public:
  ConfigItemShopData itemShopData;
  bv::ui::Ref<bv::ui::Text> txtCounItem;
  // The button's label: "Claim", or the time left until the next gift once taken.
  bv::ui::Ref<bv::ui::Text> txtClaim;
  bv::ui::Ref<BBUIButton> btnBuy;

  void Init_ItemShop();
  void TouchBuy();

 protected:
  void Start() override;
  void OnEnable() override { Init_ItemShop(); }
  void Update() override;

 private:
  bool taken_ = false;
};

class ItemShop_VideoCoin : public bv::Behaviour<ItemShop_VideoCoin> {
 public:
  ConfigItemShopData itemShopData;
  bv::ui::Ref<bv::ui::Text> txtCounItem, txtCountVideo;
  bv::ui::Ref<BBUIButton> btnBuy;
  ObjectLink lockGroup;

  void Init_ItemShop();
  void TouchBuy();
  void CompleteMethod(bool completed);

 protected:
  void Start() override;
  void OnEnable() override { Init_ItemShop(); }
  // A reward that ends after the row closed is dropped (the facade checks the token).
  void OnDisable() override { request_.reset(); }

 private:
  void ShowCount();
  std::shared_ptr<int> request_;
};

class ShopPopup2 : public bv::Behaviour<ShopPopup2> {
 public:
  static inline ShopPopup2* instance = nullptr;

  bv::ui::Ref<BBUIView> popup;
  bv::ui::Ref<BBUIButton> btnClose, btnLoadMores;
  ObjectLink lockGroup, loadMoreObj;
  bv::ui::Ref<bv::ui::ScrollRect> scrollView;
  std::vector<ObjectLink> listLoadMore_ItemShops;

  void OpenPopup();
  void TouchClose();
  void TouchLoadMore();
  void ShowView_Finished();
  void HideView_Finished();
  // Open or opening, until the panel has hidden.
  bool IsOpen() const;

 protected:
  void Awake() override { sceneInstance_.claim(); }
  void Start() override;
  void OnDestroy() override;

 private:
  SceneInstance<ShopPopup2> sceneInstance_{instance, *this};
  // Stacks the active rows top down and sizes the list's content to them.
  void Relayout();
  int showHandler_ = 0, hideHandler_ = 0, closeHandler_ = 0, moreHandler_ = 0;
  bool bound_ = false;
};

// Builds the shop, inactive, on its own canvas root (sorted above the scene's screen).
ShopPopup2* BuildShopPopup(bv::World& world);
// Opens the live shop, building it first when the scene has none.
void OpenShopPopup(bv::World& world);

}  // namespace brightvale
