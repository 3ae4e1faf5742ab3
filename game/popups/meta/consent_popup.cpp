#include "game/popups/meta/consent_popup.h"

#include "game/config/config.h"
#include "game/popups/common/popup_parts.h"
#include "game/popups/meta/meta_popup_parts.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"

namespace brightvale {

namespace pp = popup_parts;

void GDPRPopup::Bind() {
  if (bound_) return;
  bound_ = true;
  pp::BindLikeDialog(
      *this, {popup, btnClose, btnLike, lockGroup}, [this] { PopupHideView_Finished(); },
      [this] { TouchClose(); }, [this] { TouchLike(); });
}

void GDPRPopup::OpenRatePopup() {
  Bind();
  pp::OpenLikeDialog(*this, {popup, btnClose, btnLike, lockGroup});
}

void GDPRPopup::TouchLike() {
  Config::SetRate();
  object().setActive(false);
}

void GDPRPopup::TouchClose() {
  pp::CloseLikeDialog({popup, btnClose, btnLike, lockGroup}, [this] { PopupHideView_Finished(); });
}

void GDPRPopup::PopupHideView_Finished() { object().setActive(false); }

GDPRPopup* BuildConsentPopup(bv::World& w) {
  bv::Object* root = meta_parts::BuildPopupRoot(w, "screens/popup_consent");
  return root ? &root->addComponent<GDPRPopup>() : nullptr;
}

}  // namespace brightvale
