#include "game/popups/shop/shop_popup.h"

#include <string>

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/config/player_action.h"
#include "game/popups/common/notification_popup.h"
#include "game/popups/shop/shop_wiring.h"
#include "game/services/ad_manager.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"
#include "game/ui/screen_fitting.h"

namespace brightvale {

namespace {

using bv::Object;
namespace ui = bv::ui;
using namespace wiring;
using SHOPITEM = Config::SHOPITEM;

constexpr const char* kFile = "screens/popup_shop";
constexpr float kRowGap = 24;
constexpr float kListPadding = 16;

enum class RowKind { FreeCoin, VideoCoin, Coins };

struct ShopRow {
  RowKind kind;
  ConfigItemShopData data;
  const char* title;
  const char* icon;
  bv::Color back;  // behind the icon; the glyph icons are white
  bool behindLoadMore;
};

constexpr bv::Color kWarm{1.0f, 0.886f, 0.722f, 1};
constexpr bv::Color kOrange{0.953f, 0.604f, 0.169f, 1};
constexpr bv::Color kBlue{0.290f, 0.608f, 0.878f, 1};
constexpr bv::Color kPurple{0.612f, 0.447f, 0.851f, 1};

// The shop's rows, top down. Single items cost COIN_PRICE_ITEM; bundles save a little.
const ShopRow kShopRows[] = {
    {RowKind::FreeCoin, {SHOPITEM::COIN, 50, 0}, "Daily gift", "Icon/gift", kWarm, false},
    {RowKind::VideoCoin, {SHOPITEM::COIN, 100, 0}, "Watch a video", "Icon/video", kPurple, false},
    {RowKind::Coins, {SHOPITEM::UNDO, 1, 100}, "Undo", "Icon/undo", kOrange, false},
    {RowKind::Coins, {SHOPITEM::SUGGEST, 1, 100}, "Hint", "Icon/suggest", kBlue, false},
    {RowKind::Coins, {SHOPITEM::SHUFFLE, 1, 100}, "Shuffle", "Icon/shuffle", kOrange, false},
    {RowKind::Coins, {SHOPITEM::UNDO, 5, 450}, "Undo pack", "Icon/undo", kOrange, true},
    {RowKind::Coins, {SHOPITEM::SUGGEST, 5, 450}, "Hint pack", "Icon/suggest", kBlue, true},
    {RowKind::Coins, {SHOPITEM::SHUFFLE, 5, 450}, "Shuffle pack", "Icon/shuffle", kOrange, true},
};

void SetInteractable(BBUIButton* b, bool on) {
  if (b) b->Interactable(on);
}

// The shop's own coin count, current through the coin change event.
class ShopCoinLabel : public bv::Behaviour<ShopCoinLabel> {
 public:
  ui::Ref<ui::Text> text;

 protected:
  void OnEnable() override { Show(Config::currCoin); }
  void Start() override {
    handler_ = Config::OnChangeCoin.add([this](int) { Show(Config::currCoin); });
  }
  void OnDestroy() override {
    if (handler_) Config::OnChangeCoin.remove(handler_);
  }

 private:
  void Show(int coins) {
    if (text) text->setText(std::to_string(coins));
  }
  int handler_ = 0;
};

}  // namespace

void ShopToast(const std::string& text) {
  bv::log::info("Shop: ", text);
  if (NotificationPopup::instance) NotificationPopup::instance->AddNotification(text);
}

// --- coin-priced row ------------------------------------------------------------------------

void ItemShop::Start() {
  if (btnBuy) btnBuy->OnPointerClickCallBack_Completed.add([this] { TouchBuy(); });
  if (txtCounItem) txtCounItem->setText("x" + std::to_string(itemShopData.countItem));
  if (txtPrice) txtPrice->setText(std::to_string(itemShopData.price));
}

void ItemShop::TouchBuy() {
  if (Config::currCoin < itemShopData.price) {
    bv::log::error("Shop: ", Config::currCoin, " coins are too few for a row priced ", itemShopData.price);
    ShopToast("Not enough Coin!");
    return;
  }
  const bool saved = RunPlayerAction("shop purchase", [this] {
    Config::SetCoin(Config::currCoin - itemShopData.price, false);
    Config::BuySucces_ItemShop(itemShopData);
  });
  if (!saved) return;  // told by the save-failure toast; nothing was taken
  PlaySound(&SoundManager::PlaySound_Cash);
  ShopToast("Buy Success!");
}

// --- daily free coins -----------------------------------------------------------------------

void ItemShop_FreeCoin::Start() {
  if (btnBuy) btnBuy->OnPointerClickCallBack_Completed.add([this] { TouchBuy(); });
  if (txtCounItem) txtCounItem->setText(std::to_string(itemShopData.countItem));
}

void ItemShop_FreeCoin::Init_ItemShop() {
  taken_ = !Config::CheckDaily_FreeCoin();
  SetInteractable(btnBuy.get(), !taken_);
  if (txtClaim) txtClaim->setText(taken_ ? Config::FormatTime(Config::GetSecondsToNextDay()) : "Claim");
}

void ItemShop_FreeCoin::Update() {
  // Counts down to the next gift; the row opens again at the next opening of the shop.
  if (taken_ && txtClaim) txtClaim->setText(Config::FormatTime(Config::GetSecondsToNextDay()));
}

void ItemShop_FreeCoin::TouchBuy() {
  // A second tap in the same frame must not pay twice.
  if (!Config::CheckDaily_FreeCoin()) return;
  const bool saved = RunPlayerAction("daily free coins", [this] {
    Config::SetDaily_FreeCoin();
    Config::BuySucces_ItemShop(itemShopData);
  });
  if (!saved) return;
  SetInteractable(btnBuy.get(), false);
  taken_ = true;
  PlaySound(&SoundManager::PlaySound_Cash);
  bv::log::info("Shop: daily gift of ", itemShopData.countItem, " coins taken");
}

// --- video coins ----------------------------------------------------------------------------

void ItemShop_VideoCoin::Start() {
  if (btnBuy) btnBuy->OnPointerClickCallBack_Completed.add([this] { TouchBuy(); });
  if (txtCounItem) txtCounItem->setText("x" + std::to_string(itemShopData.countItem));
}

void ItemShop_VideoCoin::Init_ItemShop() {
  if (lockGroup) lockGroup->setActive(false);
  if (Config::CheckDaily_VideoCoin()) {
    RunPlayerAction("new day of video coins", [] {
      Config::SetDaily_VideoCoin();
      Config::SetDaily_VideoCoin_Count(Config::DAILY_VIDEOCOIN_MAX);
    });
  }
  ShowCount();
}

void ItemShop_VideoCoin::ShowCount() {
  const int left = Config::GetDaily_VideoCoin_Count();
  if (txtCountVideo) txtCountVideo->setText(std::to_string(left > 0 ? left : 0));
  SetInteractable(btnBuy.get(), left > 0);
}

void ItemShop_VideoCoin::TouchBuy() {
  if (Config::GetDaily_VideoCoin_Count() <= 0) return;
  if (lockGroup) lockGroup->setActive(true);
  if (!AdManager::Instance) {
    bv::log::warn("Shop: no advertisement service; the video reward is not offered");
    CompleteMethod(false);
    return;
  }
  request_ = std::make_shared<int>(0);
  RequestRewardedAd([this] { CompleteMethod(true); }, [this] { CompleteMethod(false); }, request_);
}

void ItemShop_VideoCoin::CompleteMethod(bool completed) {
  request_.reset();
  if (lockGroup) lockGroup->setActive(false);
  if (!completed) {
    ShopToast("Claim Reward Fail!");
    return;
  }
  if (Config::GetDaily_VideoCoin_Count() <= 0) {
    bv::log::warn("Shop: a video reward arrived with no claims left today; nothing is granted");
    ShowCount();
    return;
  }
  const bool saved = RunPlayerAction("video coins", [this] {
    Config::SetDaily_FreeCoin();  // a watched video also counts as today's free gift
    Config::SetDaily_VideoCoin_AddCount();
    Config::BuySucces_ItemShop(itemShopData);
  });
  if (!saved) {
    ShowCount();
    return;
  }
  PlaySound(&SoundManager::PlaySound_Cash);
  bv::log::info("Shop: video reward of ", itemShopData.countItem, " coins, ",
                Config::GetDaily_VideoCoin_Count(), " left today");
  ShowCount();
}

// --- the popup ------------------------------------------------------------------------------

void ShopPopup2::Start() {
  if (bound_) return;
  bound_ = true;
  if (popup) {
    showHandler_ = popup->ShowBehavior.onCallback_Completed.add([this] { ShowView_Finished(); });
    hideHandler_ = popup->HideBehavior.onCallback_Completed.add([this] { HideView_Finished(); });
  }
  if (btnClose) closeHandler_ = btnClose->OnPointerClickCallBack_Completed.add([this] { TouchClose(); });
  if (btnLoadMores)
    moreHandler_ = btnLoadMores->OnPointerClickCallBack_Completed.add([this] { TouchLoadMore(); });
}

void ShopPopup2::OnDestroy() {
  sceneInstance_.release();
  if (!bound_) return;
  if (popup) {
    popup->ShowBehavior.onCallback_Completed.remove(showHandler_);
    popup->HideBehavior.onCallback_Completed.remove(hideHandler_);
  }
  if (btnClose) btnClose->OnPointerClickCallBack_Completed.remove(closeHandler_);
  if (btnLoadMores) btnLoadMores->OnPointerClickCallBack_Completed.remove(moreHandler_);
}

bool ShopPopup2::IsOpen() const { return object().activeSelf(); }

void ShopPopup2::OpenPopup() {
  Show(lockGroup.get(), true);
  object().setActive(true);
  Start();  // bound before the panel's events can fire, even on the opening frame
  Show(loadMoreObj.get(), true);
  for (const ObjectLink& row : listLoadMore_ItemShops) Show(row.get(), false);
  Relayout();
  if (scrollView) {
    scrollView->stopMovement();
    scrollView->setVerticalNormalizedPosition(1);
  }
  PlaySound(&SoundManager::PlaySound_Popup);
  RevealPanelThenClose(*this, popup, btnClose, lockGroup);
}

void ShopPopup2::ShowView_Finished() { Show(lockGroup.get(), false); }

void ShopPopup2::TouchClose() {
  Show(lockGroup.get(), true);
  if (popup && popup->object().activeInHierarchy())
    popup->HideView();
  else
    HideView_Finished();
}

void ShopPopup2::HideView_Finished() { object().setActive(false); }

void ShopPopup2::TouchLoadMore() {
  for (const ObjectLink& row : listLoadMore_ItemShops) Show(row.get(), true);
  Show(loadMoreObj.get(), false);
  Relayout();
}

void ShopPopup2::Relayout() {
  if (!scrollView) return;
  Object* content = scrollView->object().find("Viewport/Content");
  if (!content) return;
  float y = -kListPadding;
  for (const auto& row : content->children()) {
    if (!row->activeSelf()) continue;
    auto* rt = row->getComponent<ui::RectTransform>();
    if (!rt) continue;
    const float h = rt->sizeDelta().y;
    rt->set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y}, rt->sizeDelta());
    y -= h + kRowGap;
  }
  if (auto* crt = content->getComponent<ui::RectTransform>())
    crt->setSizeWithCurrentAnchors(ui::Axis::Vertical, -y - kRowGap + kListPadding);
}

// --- building -------------------------------------------------------------------------------

namespace {

// One row from its template, wired to its record.
void BuildRow(bv::World& w, Object& content, const ShopRow& row, ShopPopup2& shop, int index) {
  Object* o = ui::instantiateLayout(w, "screens/popup_shop_row", &content);
  if (!o) return;
  o->setName("Row" + std::to_string(index + 1));
  const char* file = "screens/popup_shop_row";
  if (auto* icon = Find<ui::Image>(*o, "Icon", file)) icon->setSprite(row.icon);
  if (auto* back = Find<ui::Image>(*o, "IconBack", file)) back->setColor(row.back);
  if (auto* title = Find<ui::Text>(*o, "Title", file)) title->setText(row.title);
  BBUIButton* buy = AddButton(w, FindObject(*o, "BtnBuy", file));
  Object* price = o->find("BtnBuy/Price");
  Object* claim = o->find("BtnBuy/Claim");
  Object* watch = o->find("BtnBuy/Watch");
  Object* left = o->find("Left");
  Show(price, row.kind == RowKind::Coins);
  Show(claim, row.kind == RowKind::FreeCoin);
  Show(watch, row.kind == RowKind::VideoCoin);
  Show(left, row.kind == RowKind::VideoCoin);
  Show(o->find("CoinBadge"), row.kind != RowKind::Coins);
  ui::Text* count = Find<ui::Text>(*o, "Count", file);
  // Help items show no coin badge: their count takes its place.
  if (row.kind == RowKind::Coins && count)
    if (auto* rt = count->object().getComponent<ui::RectTransform>())
      rt->setAnchoredPosition({rt->anchoredPosition().x - 62, rt->anchoredPosition().y});
  switch (row.kind) {
    case RowKind::Coins:
      AddConfigured<ItemShop>(o, [&](ItemShop& s) {
        s.itemShopData = row.data;
        s.txtCounItem = count;
        s.txtPrice = Find<ui::Text>(*o, "BtnBuy/Price/Text", file);
        s.btnBuy = buy;
      });
      break;
    case RowKind::FreeCoin:
      AddConfigured<ItemShop_FreeCoin>(o, [&](ItemShop_FreeCoin& s) {
        s.itemShopData = row.data;
        s.txtCounItem = count;
        s.txtClaim = Find<ui::Text>(*o, "BtnBuy/Claim", file);
        s.btnBuy = buy;
      });
      break;
    case RowKind::VideoCoin:
      AddConfigured<ItemShop_VideoCoin>(o, [&](ItemShop_VideoCoin& s) {
        s.itemShopData = row.data;
        s.txtCounItem = count;
        s.txtCountVideo = Find<ui::Text>(*o, "Left/Count", file);
        s.btnBuy = buy;
        s.lockGroup = o->find("Lock");
      });
      break;
  }
  if (row.behindLoadMore) shop.listLoadMore_ItemShops.emplace_back(o);
}

}  // namespace

ShopPopup2* BuildShopPopup(bv::World& w) {
  Object* root = ui::instantiateLayout(w, kFile);
  if (!root) {
    bv::log::error("Shop: ", kFile, " did not build; the coin shop is not available");
    return nullptr;
  }
  root->addComponent<CanvasScaler>();
  root->addComponent<BBCanvasScaler>();
  root->setActive(false);
  auto& shop = root->addComponent<ShopPopup2>();
  Object& r = *root;
  shop.lockGroup = FindObject(r, "Lock", kFile);
  shop.popup = AddView(w, FindObject(r, "Panel", kFile), "PopupShow", "PopupHide");
  shop.btnClose = AddButton(w, FindObject(r, "Panel/BtnClose", kFile));
  AddView(w, shop.btnClose ? &shop.btnClose->object() : nullptr, "ZoomIn");
  shop.scrollView = Find<ui::ScrollRect>(r, "Panel/List", kFile);
  if (Object* coins = FindObject(r, "Panel/Coins", kFile))
    coins->addComponent<ShopCoinLabel>().text = Find<ui::Text>(r, "Panel/Coins/Text", kFile);
  Object* content = r.find("Panel/List/Viewport/Content");
  if (!content) {
    bv::log::error("Shop: ", kFile, " has no Panel/List/Viewport/Content; the shop has no rows");
    return &shop;
  }
  int i = 0;
  bool loadMorePlaced = false;
  for (const ShopRow& row : kShopRows) {
    if (row.behindLoadMore && !loadMorePlaced) {
      loadMorePlaced = true;
      if (Object* more = ui::instantiateLayout(w, "screens/popup_shop_more", content)) {
        shop.loadMoreObj = more;
        shop.btnLoadMores = AddButton(w, FindObject(*more, "BtnMore", "screens/popup_shop_more"));
      }
    }
    BuildRow(w, *content, row, shop, i++);
  }
  return &shop;
}

void OpenShopPopup(bv::World& w) {
  ShopPopup2* shop = ShopPopup2::instance;
  if (!shop || shop->object().world() != &w) shop = BuildShopPopup(w);
  if (shop) shop->OpenPopup();
}

}  // namespace brightvale
