#include "game/popups/in_play/skip_level_popup.h"

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "game/config/config.h"
#include "game/play/play_flows.h"
#include "game/popups/common/popup_parts.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"

namespace brightvale {

namespace pp = popup_parts;
using HelpType = Config::ITEMHELP_TYPE;

void SkipLevelPopup::Bind() {
  if (bound_) return;
  bound_ = true;
  bv::Object& root = object();
  bv::World& w = world();
  const auto owner = lifeToken();
  canvasGroup = root.getComponent<bv::ui::CanvasGroup>();
  if (!canvasGroup) canvasGroup = &root.addComponent<bv::ui::CanvasGroup>();
  popup = pp::FindObject(root, "Panel");
  skipButton = pp::AddButton(w, root, "Panel/BtnSkipItem", owner, [this] { SkipLevel(); });
  skipAdsButton = pp::AddButton(w, root, "Panel/BtnSkipAds", owner, [this] { SkipLevelAds(); });
  closeButton = pp::AddButton(w, root, "Panel/BtnClose", owner, [this] { ClosePanel(); });
  lockGroup = pp::FindObject(root, "Lock");
}

void SkipLevelPopup::Open(PlayControls& play) {
  Bind();
  play_ = &play;
  SetLock(false);
  if (object().activeSelf()) return;  // already up
  PlaySound(&SoundManager::PlaySound_Popup);
  object().setActive(true);
}

void SkipLevelPopup::OnEnable() {
  if (canvasGroup) {
    canvasGroup->setAlpha(0);
    bv::ui::CanvasGroup* g = canvasGroup.get();
    bv::tw::value(object(), 0, 1, kAppearSeconds, [g](float a) { g->setAlpha(a); });
  }
  if (popup) {
    popup->transform().setLocalScale(bv::Vec3{kAppearFromScale, kAppearFromScale, 1});
    bv::tw::scale(*popup.get(), 1.0f, kAppearSeconds).setEase(bv::Ease::OutBack);
  }
  if (skipButton) skipButton->Interactable(Config::GetCount_ItemHelp(HelpType::SKIP) > 0);
}

void SkipLevelPopup::SetLock(bool on) { pp::SetShown(lockGroup, on); }

void SkipLevelPopup::SkipLevel() {
  if (Config::GetCount_ItemHelp(HelpType::SKIP) <= 0) {
    bv::log::info("Skip popup: no skip item to spend");
    return;
  }
  Skip(true);
}

void SkipLevelPopup::SkipLevelAds() {
  SetLock(true);
  services.ShowRewardedAd([this] { Skip(false); },
                          [this] {
                            bv::log::info("Skip popup: the advertisement was not watched; nothing skipped");
                            SetLock(false);
                          },
                          request_.Renew());
}

void SkipLevelPopup::Skip(bool spendItem) {
  if (!play_) {
    SetLock(false);
    return;
  }
  SetLock(true);
  const auto owner = lifeToken();
  play_->SetSkipLevel(spendItem, [this, owner] {
    if (owner.expired()) return;
    services.AddNotification(kRefusedText);
    if (skipButton) skipButton->Interactable(Config::GetCount_ItemHelp(HelpType::SKIP) > 0);
    SetLock(false);
  });
}

void SkipLevelPopup::ClosePanel() { object().setActive(false); }

}  // namespace brightvale
