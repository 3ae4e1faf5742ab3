#include "game/popups/meta/setting_popup.h"

#include "engine/core/tweens.h"
#include "engine/ui/image.h"
#include "game/config/config.h"
#include "game/popups/meta/meta_popup_parts.h"
#include "game/popups/common/popup_parts.h"
#include "game/popups/common/rate_popup.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"

namespace brightvale {

namespace pp = popup_parts;

void SettingPopup::Bind() {
  if (bound_) return;
  bound_ = true;
  bv::Object& root = object();
  bv::World& w = world();
  const auto owner = lifeToken();
  popup = pp::AddPanel(*this, [this] { PopupHideView_Finished(); });
  btnClose = pp::AddButton(w, root, "Panel/BtnClose", owner, [this] { TouchClose(); });
  pp::AddView(w, pp::ObjectOf(btnClose), "ZoomIn", nullptr);
  btnSound = pp::AddButton(w, root, "Panel/BtnSound", owner, [this] { TouchSound(); });
  btnMusic = pp::AddButton(w, root, "Panel/BtnMusic", owner, [this] { TouchMusic(); });
  btnRate = pp::AddButton(w, root, "Panel/BtnRate", owner, [this] { TouchRate(); });
  pp::AddButton(w, root, "Panel/Links/BtnContact", owner, [this] { TouchContactus(); });
  pp::AddButton(w, root, "Panel/Links/BtnFollow", owner, [this] { TouchFollowUS(); });
  icon_Sound = pp::Find<bv::ui::Image>(root, "Panel/BtnSound/Icon");
  icon_Music = pp::Find<bv::ui::Image>(root, "Panel/BtnMusic/Icon");
  lockGroup = pp::FindObject(root, "Lock");
}

void SettingPopup::DrawIcons() {
  if (icon_Sound) icon_Sound->setSprite(Config::isSound ? sprite_SoundOn : sprite_SoundOff);
  if (icon_Music) icon_Music->setSprite(Config::isMusic ? sprite_MusicOn : sprite_MusicOff);
}

void SettingPopup::OpenSettingPopup() {
  Bind();
  object().setActive(true);
  PlaySound(&SoundManager::PlaySound_Popup);
  pp::SetShown(lockGroup, false);
  for (bv::Object* o : {pp::ObjectOf(popup), pp::ObjectOf(btnClose)})
    if (o) o->setActive(false);
  for (bv::Object* o : {pp::ObjectOf(btnSound), pp::ObjectOf(btnMusic), pp::ObjectOf(btnRate)})
    if (o) o->setActive(true);
  DrawIcons();
  bv::tw::sequence(object())
      .InsertCallback(0.01, [this] { pp::Show(pp::ObjectOf(popup)); })
      .InsertCallback(0.4, [this] { pp::Show(pp::ObjectOf(btnClose)); });
}

void SettingPopup::TouchSound() {
  pp::FlipSound();
  DrawIcons();
}

void SettingPopup::TouchMusic() {
  pp::FlipMusic();
  DrawIcons();
}

void SettingPopup::TouchRate() {
  stateClosePopup = STATE_CLOSEPOPUP::RATE;
  pp::SetShown(lockGroup, true);
  pp::Hide(pp::ObjectOf(popup));
  if (!popup) PopupHideView_Finished();
}

void SettingPopup::TouchClose() {
  stateClosePopup = STATE_CLOSEPOPUP::CLOSE;
  pp::SetShown(lockGroup, true);
  pp::Hide(pp::ObjectOf(popup));
  if (!popup) PopupHideView_Finished();
}

void SettingPopup::TouchContactus() { OpenLink(world(), contactLink); }
void SettingPopup::TouchFollowUS() { OpenLink(world(), followLink); }

void SettingPopup::PopupHideView_Finished() {
  if (stateClosePopup == STATE_CLOSEPOPUP::RATE && openRatePopup) openRatePopup();
  object().setActive(false);
}

SettingPopup* BuildSettingPopup(bv::World& w) {
  bv::Object* root = meta_parts::BuildPopupRoot(w, "screens/popup_setting");
  return root ? &root->addComponent<SettingPopup>() : nullptr;
}

}  // namespace brightvale
