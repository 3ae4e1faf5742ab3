#include "game/popups/meta/meta_popup_parts.h"

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/popups/common/popup_parts.h"
#include "game/popups/meta/reward_popup.h"
#include "game/ui/screen_fitting.h"

namespace brightvale::meta_parts {

namespace {
constexpr const char* kEntryFile = "screens/popup_reward_item";
constexpr float kEntryPitch = 250;
}  // namespace

bv::Object* BuildPopupRoot(bv::World& w, const char* file) {
  bv::Object* root = bv::ui::instantiateLayout(w, file);
  if (!root) {
    bv::log::error("Popup: ", file, " did not build; that popup is not available");
    return nullptr;
  }
  root->addComponent<CanvasScaler>();
  root->addComponent<BBCanvasScaler>();
  root->setActive(false);
  return root;
}

const char* IconFor(Config::SHOPITEM kind) {
  switch (kind) {
    case Config::SHOPITEM::COIN:
      return "Icon/coin";
    case Config::SHOPITEM::UNDO:
      return "Icon/undo";
    case Config::SHOPITEM::SUGGEST:
      return "Icon/suggest";
    case Config::SHOPITEM::SHUFFLE:
      return "Icon/shuffle";
  }
  return "Icon/coin";
}

bv::Color BackFor(Config::SHOPITEM kind) {
  switch (kind) {
    case Config::SHOPITEM::COIN:
      return {1.0f, 0.886f, 0.722f, 1};
    case Config::SHOPITEM::UNDO:
      return {0.953f, 0.604f, 0.169f, 1};
    case Config::SHOPITEM::SUGGEST:
      return {0.290f, 0.608f, 0.878f, 1};
    case Config::SHOPITEM::SHUFFLE:
      return {0.953f, 0.604f, 0.169f, 1};  // as in the shop
  }
  return {1, 1, 1, 1};
}

std::vector<RewardItem*> MakeEntries(bv::World& w, bv::Object& content,
                                     const std::vector<ConfigItemShopData>& list) {
  for (auto& child : content.children()) w.destroy(*child);
  std::vector<RewardItem*> out;
  // Four entries must still fit the panel.
  const float pitch = list.size() > 3 ? kEntryPitch * 0.86f : kEntryPitch;
  const float first = -pitch * (static_cast<float>(list.size()) - 1) / 2;
  for (size_t i = 0; i < list.size(); ++i) {
    bv::Object* card = bv::ui::instantiateLayout(w, kEntryFile, &content);
    if (!card) {
      bv::log::error("Rewards: ", kEntryFile, " did not build; entry ", i, " is not shown");
      continue;
    }
    if (auto* rt = card->getComponent<bv::ui::RectTransform>())
      rt->setAnchoredPosition({first + pitch * static_cast<float>(i), 0});
    if (auto* back = popup_parts::Find<bv::ui::Image>(*card, "View/Back"))
      back->setColor(BackFor(list[i].shopItemType));
    if (auto* icon = popup_parts::Find<bv::ui::Image>(*card, "View/Icon"))
      icon->setSprite(IconFor(list[i].shopItemType));
    auto& item = card->addComponent<RewardItem>();
    item.view = popup_parts::AddView(w, *card, "View", "ZoomIn", nullptr);
    item.txtCountItem = popup_parts::Find<bv::ui::Text>(*card, "View/Count");
    item.InitSpinItem(list[i]);
    out.push_back(&item);
  }
  return out;
}

void StartGlow(bv::Object* light) {
  if (!light) return;
  bv::tw::rotate(*light, light->transform().localRotation() - 90, 1.0)
      .setEase(bv::Ease::Linear)
      .setLoops(-1, bv::LoopType::Incremental);
}

}  // namespace brightvale::meta_parts
