#pragma once
// The skip popup: pass the stored frontier level by spending one skip item or by watching
// a rewarded advertisement, then go to the menu, which goes straight on.
//
// Requirements: each time it appears it fades in (0 to 1) while the panel grows from 1/15
// to full size with OutBack, both over 0.35 s; the item button is usable only with a
// positive skip count (checked again on the tap). The target is the stored current level
// + 1, whatever level is on screen. The item is spent only once the backend accepts the
// target; a refusal keeps the item, shows "Skip Fail!" and leaves the popup open. An
// advertisement that is not watched to the end leaves the popup open and unchanged. The
// blocker is up from each request until its outcome.

#include "engine/core/component.h"
#include "engine/ui/ui_ref.h"
#include "game/play/play_flows.h"
#include "game/popups/common/popup_services.h"
#include "game/ui/object_link.h"

namespace bv::ui {
class CanvasGroup;
}

namespace brightvale {

class BBUIButton;

class SkipLevelPopup : public bv::Behaviour<SkipLevelPopup> {
 public:
  static constexpr double kAppearSeconds = 0.35;
  static constexpr float kAppearFromScale = 1.0f / 15;
  static constexpr const char* kRefusedText = "Skip Fail!";

  bv::ui::Ref<bv::ui::CanvasGroup> canvasGroup;
  ObjectLink popup;
  bv::ui::Ref<BBUIButton> skipButton, skipAdsButton, closeButton;
  ObjectLink lockGroup;
  PopupServices services;

  void Bind();

  void Open(PlayControls& play);
  void SkipLevel();
  void SkipLevelAds();
  void ClosePanel();
  bool Locked() const { return lockGroup && lockGroup->activeInHierarchy(); }

 protected:
  void OnEnable() override;
  void OnDisable() override { request_.Drop(); }

 private:
  void Skip(bool spendItem);
  void SetLock(bool on);

  PlayRef play_;
  RequestOwner request_;
  bool bound_ = false;
};

}  // namespace brightvale
