#include "game/popups/consent_popup.h"

#include "engine/core/tweens.h"
#include "game/config/config.h"
#include "game/popups/meta_popup_parts.h"
#include "game/popups/popup_parts.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"

namespace brightvale {

namespace pp = popup_parts;

void GDPRPopup::Bind() {
  if (bound_) return;
  bound_ = true;
  bv::Object& root = object();
  bv::World& w = world();
  const auto owner = lifeToken();
  popup = pp::AddView(w, root, "Panel", "PopupShow", "PopupHide");
  if (popup)
    popup->HideBehavior.onCallback_Completed.add([this, owner] {
      if (!owner.expired()) PopupHideView_Finished();
    });
  btnClose = pp::AddButton(w, root, "Panel/BtnClose", owner, [this] { TouchClose(); });
  btnLike = pp::AddButton(w, root, "Panel/BtnLike", owner, [this] { TouchLike(); });
  pp::AddView(w, pp::ObjectOf(btnClose), "ZoomIn", nullptr);
  pp::AddView(w, pp::ObjectOf(btnLike), "ZoomIn", nullptr);
  lockGroup = pp::FindObject(root, "Lock");
}

void GDPRPopup::OpenRatePopup() {
  Bind();
  object().setActive(true);
  pp::SetShown(lockGroup, false);
  for (bv::Object* o : {pp::ObjectOf(popup), pp::ObjectOf(btnClose), pp::ObjectOf(btnLike)})
    if (o) o->setActive(false);
  bv::tw::sequence(object())
      .InsertCallback(0.01, [this] { pp::Show(pp::ObjectOf(popup)); })
      .InsertCallback(0.4, [this] { pp::Show(pp::ObjectOf(btnClose)); })
      .InsertCallback(0.5, [this] { pp::Show(pp::ObjectOf(btnLike)); });
}

void GDPRPopup::TouchLike() {
  Config::SetRate();
  object().setActive(false);
}

void GDPRPopup::TouchClose() {
  pp::SetShown(lockGroup, true);
  pp::Hide(pp::ObjectOf(popup));
  if (!popup) PopupHideView_Finished();
}

void GDPRPopup::PopupHideView_Finished() { object().setActive(false); }

GDPRPopup* BuildConsentPopup(bv::World& w) {
  bv::Object* root = meta_parts::BuildPopupRoot(w, "screens/popup_consent");
  return root ? &root->addComponent<GDPRPopup>() : nullptr;
}

}  // namespace brightvale
