#include "game/popups/common/rate_popup.h"

#include "engine/base/log.h"
#include "engine/platform/open_url.h"
#include "engine/ui/layout_loader.h"
#include "game/config/config.h"
#include "game/popups/common/popup_parts.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"
#include "game/ui/screen_fitting.h"

namespace brightvale {

namespace pp = popup_parts;

void OpenLink(bv::World& w, const std::string& url) { w.system<bv::UrlOpener>().open(url); }

void RatePopup::Bind() {
  if (bound_) return;
  bound_ = true;
  pp::BindLikeDialog(
      *this, {popup, btnClose, btnLike, lockGroup}, [this] { PopupHideView_Finished(); },
      [this] { TouchClose(); }, [this] { TouchLike(); });
}

void RatePopup::OpenRatePopup() {
  Bind();
  pp::OpenLikeDialog(*this, {popup, btnClose, btnLike, lockGroup});
}

void RatePopup::TouchLike() {
  Config::SetRate();
  // The Android store page on every platform: the game has one store listing.
  OpenLink(world(), rateLinkAndorid);
  object().setActive(false);
}

void RatePopup::TouchClose() {
  pp::CloseLikeDialog({popup, btnClose, btnLike, lockGroup}, [this] { PopupHideView_Finished(); });
}

void RatePopup::PopupHideView_Finished() { object().setActive(false); }

RatePopup* BuildRatePopup(bv::World& w) {
  // Built here rather than with the menu's popups: the play scene opens it after wins.
  bv::Object* root = bv::ui::instantiateLayout(w, "screens/popup_rate");
  if (!root) {
    bv::log::error("Rating: screens/popup_rate did not build; the rating popup is not available");
    return nullptr;
  }
  root->addComponent<CanvasScaler>();
  root->addComponent<BBCanvasScaler>();
  root->setActive(false);
  return &root->addComponent<RatePopup>();
}

void OpenRatePopup(bv::World& w) {
  RatePopup* p = RatePopup::instance;
  if (!p || p->object().world() != &w) p = BuildRatePopup(w);
  if (p) p->OpenRatePopup();
}

}  // namespace brightvale
