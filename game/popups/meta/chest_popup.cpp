#include "game/popups/meta/chest_popup.h"

#include <string>

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/config/player_action.h"
#include "game/play/play_flows.h"
#include "game/popups/common/popup_parts.h"
#include "game/popups/meta/meta_popup_parts.h"
#include "game/popups/meta/reward_popup.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"
#include "game/ui/reduced_motion.h"

namespace brightvale {

namespace pp = popup_parts;
using SHOPITEM = Config::SHOPITEM;

namespace {

constexpr bv::Vec2 kDropFrom{390, -173};
constexpr bv::Vec2 kDropTo{0, -338};

void Place(bv::Object* o, bv::Vec2 at) {
  if (auto* rt = o ? o->getComponent<bv::ui::RectTransform>() : nullptr) rt->setAnchoredPosition(at);
}

void SetScale(const ObjectLink& o, float s) {
  if (o) o->transform().setLocalScale({s, s, 1});
}

// A burst or sparkle: shown, popping and turning while the popup is open.
void StartFx(const ObjectLink& fx, float turn) {
  if (!fx) return;
  fx->setActive(true);
  if (IsReducedMotion()) {
    fx->transform().setLocalScale({1, 1, 1});
    FadeLoop(*fx.get(), 0.5f, 1.2);
    return;
  }
  fx->transform().setLocalScale({0.2f, 0.2f, 1});
  bv::tw::scale(*fx.get(), 1.0f, 0.4).setEase(bv::Ease::OutBack);
  bv::tw::rotate(*fx.get(), fx->transform().localRotation() + turn, 6.0)
      .setEase(bv::Ease::Linear)
      .setLoops(-1, bv::LoopType::Incremental);
}

}  // namespace

std::vector<ConfigItemShopData> RollChest(bool isFullStar, bv::Random& random) {
  std::vector<ConfigItemShopData> out;
  out.push_back({SHOPITEM::COIN, random.range(50, 100), 0});
  const int undo = random.range(0, 2);
  const int suggest = isFullStar ? random.range(1, 3) : random.range(0, 2);
  const int shuffle = random.range(0, 2);
  if (undo > 0) out.push_back({SHOPITEM::UNDO, undo, 0});
  if (suggest > 0) out.push_back({SHOPITEM::SUGGEST, suggest, 0});
  if (shuffle > 0) out.push_back({SHOPITEM::SHUFFLE, shuffle, 0});
  return out;
}

// --- the opened chest -----------------------------------------------------------------------

void ChestPopup::Bind() {
  if (bound_) return;
  bound_ = true;
  bv::Object& root = object();
  bv::World& w = world();
  const auto owner = lifeToken();
  popup = pp::AddPanel(*this, [this] { HidePopup_Finished(); });
  btnWatchAds = pp::AddButton(w, root, "Panel/BtnWatchAds", owner, [this] { TouchWatchAds(); });
  pp::AddView(w, pp::ObjectOf(btnWatchAds), "ZoomIn", nullptr);
  btnClose = pp::AddButton(w, root, "Panel/BtnClose", owner, [this] { AskClose(); });
  pp::AddView(w, pp::ObjectOf(btnClose), "ZoomIn", nullptr);
  objLight = pp::FindObject(root, "Panel/Light");
  objChest = pp::FindObject(root, "Panel/ChestOpen");
  objChest2 = pp::FindObject(root, "ChestClosed");
  contentReward = pp::FindObject(root, "Panel/Content");
  fx1 = pp::FindObject(root, "Panel/Fx1");
  fx2 = pp::FindObject(root, "Panel/Fx2");
  fx3 = pp::FindObject(root, "Panel/Fx3");
  lockGroup = pp::FindObject(root, "Lock");
  confirm = root.find("Confirm");
  btnStay = pp::AddButton(w, root, "Confirm/Box/BtnStay", owner, [this] { TouchStay(); });
  btnLeave = pp::AddButton(w, root, "Confirm/Box/BtnLeave", owner, [this] { TouchLeave(); });
}

void ChestPopup::OpenChestPopup(bool isFullStar) {
  Bind();
  const auto rolled = RollChest(isFullStar, world().random());
  listDatas.insert(listDatas.end(), rolled.begin(), rolled.end());
  claimed_ = false;
  pp::SetShown(confirm, false);
  object().setActive(true);
  PlaySound(&SoundManager::PlaySound_Popup);
  pp::SetShown(lockGroup, false);
  for (bv::Object* o : {pp::ObjectOf(popup), pp::ObjectOf(btnWatchAds), pp::ObjectOf(btnClose)})
    if (o) o->setActive(false);
  for (const ObjectLink* fx : {&fx1, &fx2, &fx3}) pp::SetShown(*fx, false);
  for (const ObjectLink* o : {&objLight, &objChest, &objChest2}) SetScale(*o, 0);
  Place(objChest2.get(), kDropFrom);
  entries.clear();
  if (contentReward) entries = meta_parts::MakeEntries(world(), *contentReward.get(), listDatas);

  bv::tw::sequence(object())
      .InsertCallback(0,
                      [this] {
                        bv::Object* c = objChest2.get();
                        if (!c) return;
                        c->setActive(true);
                        c->transform().setLocalScale({0.35f, 0.35f, 1});
                        auto* rt = c->getComponent<bv::ui::RectTransform>();
                        if (rt) {
                          const bv::Vec2 from = rt->anchoredPosition();
                          bv::tw::value(*c, 0, 1, 0.3, [rt, from](float t) {
                            rt->setAnchoredPosition(from + (kDropTo - from) * t);
                          }).setEase(bv::Ease::OutQuad);
                        }
                        bv::tw::scale(*c, 1.0f, 0.3).setEase(bv::Ease::OutBack);
                      })
      .InsertCallback(0.5,
                      [this] {
                        bv::Object* c = objChest2.get();
                        if (!c || IsReducedMotion()) return;
                        bv::tw::punchPosition(*c, {10, 10, 10}, 2.0, 10, 3).setEase(bv::Ease::InQuart);
                        bv::tw::punchRotation(*c, 20, 2.0, 10, 3).setEase(bv::Ease::InQuart);
                      })
      .InsertCallback(2.6, [this] { pp::Show(pp::ObjectOf(popup)); })
      .InsertCallback(2.7,
                      [this] {
                        pp::SetShown(objChest2, false);
                        StartFx(fx1, 90);
                        StartFx(fx2, -90);
                        PlaySound(&SoundManager::PlaySound_PhaoGiay);
                        for (const ObjectLink* o : {&objLight, &objChest})
                          if (*o) bv::tw::scale(*o->get(), 1.0f, 0.3).setEase(bv::Ease::OutBack);
                      })
      .InsertCallback(3.1,
                      [this] {
                        meta_parts::StartGlow(objLight.get());
                        StartFx(fx3, 120);
                        for (RewardItem* e : entries) e->ShowView();
                      })
      .InsertCallback(3.5, [this] { pp::Show(pp::ObjectOf(btnWatchAds)); })
      .InsertCallback(6.5, [this] { pp::Show(pp::ObjectOf(btnClose)); });
}

void ChestPopup::TouchWatchAds() {
  if (claimed_ || request_.Pending()) return;
  pp::SetShown(lockGroup, true);
  auto owner = request_.Renew();
  const bool ready = services.RewardedAdReady();
  services.ShowRewardedAd(
      [this] {
        request_.Drop();
        Reward();
      },
      [this, ready] {
        request_.Drop();
        services.SayIfNoVideo(ready);
        bv::log::info("Chest: the advertisement was not watched to the end; nothing is credited");
        pp::SetShown(lockGroup, false);
      },
      owner);
}

void ChestPopup::Reward() {
  pp::SetShown(lockGroup, false);
  if (!RunPlayerAction("chest", [this] {
        for (const ConfigItemShopData& d : listDatas) Config::BuySucces_ItemShop(d);
      }))
    return;  // the chest stays open for another try
  PlaySound(&SoundManager::PlaySound_Cash);
  listDatas.clear();
  claimed_ = true;
  pp::SetShown(lockGroup, true);
  pp::Hide(pp::ObjectOf(popup));
  if (!popup) HidePopup_Finished();
  if (PlayControls::instance) PlayControls::instance->SetUpdate_CountItem();
}

void ChestPopup::TouchClose() {
  pp::SetShown(lockGroup, true);
  // Forfeited: the stars were spent when the chest was tapped.
  listDatas.clear();
  pp::Hide(pp::ObjectOf(popup));
  if (!popup) HidePopup_Finished();
}

void ChestPopup::AskClose() {
  if (!confirm || claimed_ || listDatas.empty()) {
    TouchClose();
    return;
  }
  PlaySound(&SoundManager::PlaySound_Popup);
  confirm->setActive(true);
}

void ChestPopup::TouchStay() { pp::SetShown(confirm, false); }

void ChestPopup::TouchLeave() {
  pp::SetShown(confirm, false);
  TouchClose();
}

void ChestPopup::HidePopup_Finished() {
  for (const ObjectLink* fx : {&fx1, &fx2, &fx3}) pp::SetShown(*fx, false);
  object().setActive(false);
}

ChestPopup* BuildChestPopup(bv::World& w) {
  bv::Object* root = meta_parts::BuildPopupRoot(w, "screens/popup_chest");
  return root ? &root->addComponent<ChestPopup>() : nullptr;
}

// --- the menu's chest button ----------------------------------------------------------------

void StarChestButton::Start() {
  const int stars = Config::GetChestCountStar();
  const int max = Config::CHEST_STAR_MAX;
  if (txtChest) txtChest->setText(std::to_string(stars) + "/" + std::to_string(max));
  if (imgChest) {
    imgChest->setFillAmount(0);
    bv::ui::Image* img = imgChest.get();
    const float to = max > 0 ? static_cast<float>(stars) / static_cast<float>(max) : 0;
    bv::tw::value(imgChest->object(), 0, to, 0.2, [img](float v) { img->setFillAmount(v); });
  }
  if (btnChest) {
    clickHandler_ = btnChest->OnPointerClickCallBack_Completed.add([this] { TouchChest(); });
    refusedHandler_ = btnChest->OnPointerClickCallBack_Refused.add([] {
      const int have = Config::GetChestCountStar(), full = Config::CHEST_STAR_MAX;
      PopupServices{}.AddNotification(std::to_string(have) + "/" + std::to_string(full) +
                                      " stars: the chest opens at " + std::to_string(full));
    });
    if (stars >= max) {
      btnChest->Interactable(true);
    } else {
      StopPulse();
      btnChest->Interactable(false);
    }
  }
}

void StarChestButton::OnDestroy() {
  if (btnChest && clickHandler_) btnChest->OnPointerClickCallBack_Completed.remove(clickHandler_);
  if (btnChest && refusedHandler_) btnChest->OnPointerClickCallBack_Refused.remove(refusedHandler_);
}

void StarChestButton::SetAnimation() {
  if (!btnChest || Config::GetChestCountStar() < Config::CHEST_STAR_MAX) return;
  bv::Object& b = btnChest->object();
  pulsing_ = true;
  if (IsReducedMotion()) {
    FadeLoop(b, 0.7f, 0.6).setDelay(0.4).setAmbient();
    return;
  }
  // From the resting size, once the button's own zoom-in is over (it animates the scale too).
  bv::tw::value(b, 1.0f, 1.1f, 0.3,
                [&b](float s) {
                  b.transform().setLocalScale({s, s, 1});
                })
      .setEase(bv::Ease::Linear)
      .setDelay(0.4)
      .setLoops(-1, bv::LoopType::Yoyo)
      .setAmbient();
}

void StarChestButton::StopPulse() {
  if (!btnChest) return;
  bv::Object& b = btnChest->object();
  if (pulsing_) bv::tw::kill(b);
  pulsing_ = false;
  b.transform().setLocalScale({1, 1, 1});
}

void StarChestButton::TouchChest() {
  // A tap that slipped through before the button went still must not open an unfilled chest.
  if (Config::GetChestCountStar() < Config::CHEST_STAR_MAX) return;
  if (btnChest) btnChest->Interactable(false);
  Config::SetChestCountStar(0);
  if (txtChest) txtChest->setText("0/" + std::to_string(Config::CHEST_STAR_MAX));
  if (imgChest) {
    bv::tw::kill(imgChest->object());
    imgChest->setFillAmount(0);
  }
  StopPulse();
  if (openChest) openChest(true);
}

StarChestButton* AddStarChestButton(bv::World& w, bv::Object& button, BBUIButton* btnChest) {
  bv::Object* meter = bv::ui::instantiateLayout(w, "screens/popup_chest_meter", &button);
  auto& c = button.addComponent<StarChestButton>();
  c.btnChest = btnChest;
  if (meter) {
    c.txtChest = pp::Find<bv::ui::Text>(*meter, "Count");
    c.imgChest = pp::Find<bv::ui::Image>(*meter, "Fill");
  } else {
    bv::log::error("Menu: screens/popup_chest_meter did not build; the chest shows no count");
  }
  return &c;
}

}  // namespace brightvale
