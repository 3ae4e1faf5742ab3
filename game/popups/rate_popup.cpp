#include "game/popups/rate_popup.h"

#include "engine/core/log.h"
#include "engine/core/tweens.h"
#include "engine/platform/open_url.h"
#include "engine/ui/layout_loader.h"
#include "game/config/config.h"
#include "game/popups/popup_parts.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"
#include "game/ui/screen_fitting.h"

namespace brightvale {

namespace pp = popup_parts;

void OpenLink(bv::World& w, const std::string& url) { w.system<bv::UrlOpener>().open(url); }

void RatePopup::Bind() {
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

void RatePopup::OpenRatePopup() {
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

void RatePopup::TouchLike() {
  Config::SetRate();
  // The Android store page on every platform: the game has one store listing.
  OpenLink(world(), rateLinkAndorid);
  object().setActive(false);
}

void RatePopup::TouchClose() {
  pp::SetShown(lockGroup, true);
  pp::Hide(pp::ObjectOf(popup));
  if (!popup) PopupHideView_Finished();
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
