#include "game/popups/meta/setting_popup.h"

#include <cmath>

#include "engine/core/tweens.h"
#include "engine/platform/open_url.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/config/config.h"
#include "game/popups/common/popup_parts.h"
#include "game/popups/common/popup_services.h"
#include "game/popups/common/rate_popup.h"
#include "game/popups/meta/meta_popup_parts.h"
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

  btnMore = pp::AddButton(w, root, "Panel/BtnMore", owner, [this] { TouchMore(); });
  optionsPage = pp::FindObject(root, "Options");
  pp::AddView(w, root, "Options", "PopupShow", nullptr);
  btnBack = pp::AddButton(w, root, "Options/BtnBack", owner, [this] { TouchBack(); });
  btnFreeTile = pp::AddButton(w, root, "Options/FreeTile", owner, [this] { TouchFreeTile(); });
  btnTextSize = pp::AddButton(w, root, "Options/TextSize", owner, [this] { TouchTextSize(); });
  btnReducedMotion = pp::AddButton(w, root, "Options/ReducedMotion", owner, [this] { TouchReducedMotion(); });
  btnHighContrast = pp::AddButton(w, root, "Options/HighContrast", owner, [this] { TouchHighContrast(); });
  // The volume rows take the keyboard focus; their sliders follow left and right.
  pp::AddButton(w, root, "Options/SoundVolume", owner, nullptr);
  pp::AddButton(w, root, "Options/MusicVolume", owner, nullptr);
  sliderSound = pp::Find<bv::ui::Slider>(root, "Options/SoundVolume/Slider");
  sliderMusic = pp::Find<bv::ui::Slider>(root, "Options/MusicVolume/Slider");
  const auto percent = [](float v) { return static_cast<int>(std::lround(v * 100)); };
  if (sliderSound)
    sliderSound->onValueChanged.add([this, percent](float v) {
      Config::SetSoundVolume(percent(v));
      DrawOptions();
    });
  if (sliderMusic)
    sliderMusic->onValueChanged.add([this, percent](float v) {
      Config::SetMusicVolume(percent(v));
      DrawOptions();
    });
}

namespace {

void DrawSwitch(bv::Object* row, bool on) {
  if (!row) return;
  if (bv::Object* o = row->find("Switch"))
    if (auto* img = o->getComponent<bv::ui::Image>()) img->setSprite(on ? "UI/toggle_on" : "UI/toggle_off");
}

void DrawValue(bv::Object* row, const char* path, const std::string& text) {
  if (!row) return;
  if (bv::Object* o = row->find(path))
    if (auto* t = o->getComponent<bv::ui::Text>()) t->setText(text);
}

}  // namespace

void SettingPopup::DrawOptions() {
  bv::Object* page = optionsPage.get();
  if (!page) return;
  if (sliderSound) sliderSound->setValueWithoutNotify(static_cast<float>(Config::soundVolume) / 100.0f);
  if (sliderMusic) sliderMusic->setValueWithoutNotify(static_cast<float>(Config::musicVolume) / 100.0f);
  DrawValue(page, "SoundVolume/Value", std::to_string(Config::soundVolume) + "%");
  DrawValue(page, "MusicVolume/Value", std::to_string(Config::musicVolume) + "%");
  DrawSwitch(pp::ObjectOf(btnFreeTile), Config::isFreeTileHighlight);
  DrawSwitch(pp::ObjectOf(btnReducedMotion), Config::isReducedMotion);
  DrawSwitch(pp::ObjectOf(btnHighContrast), Config::isHighContrast);
  // Text size names its choice instead of a switch.
  if (bv::Object* row = pp::ObjectOf(btnTextSize)) {
    if (bv::Object* sw = row->find("Switch")) sw->setActive(false);
    DrawValue(row, "Value", Config::textSize == Config::TEXT_SIZE_TYPE::LARGE ? "Large" : "Normal");
  }
}

void SettingPopup::TouchMore() {
  if (bv::Object* p = pp::ObjectOf(popup)) p->setActive(false);
  DrawOptions();
  pp::Show(optionsPage.get());
}

void SettingPopup::TouchBack() {
  if (bv::Object* o = optionsPage.get()) o->setActive(false);
  pp::Show(pp::ObjectOf(popup));
}

void SettingPopup::TouchFreeTile() {
  Config::SetFreeTileHighlight(!Config::isFreeTileHighlight);
  DrawOptions();
}

void SettingPopup::TouchTextSize() {
  Config::SetTextSize(Config::textSize == Config::TEXT_SIZE_TYPE::LARGE ? Config::TEXT_SIZE_TYPE::NORMAL
                                                                        : Config::TEXT_SIZE_TYPE::LARGE);
  DrawOptions();
}

void SettingPopup::TouchReducedMotion() {
  Config::SetReducedMotion(!Config::isReducedMotion);
  DrawOptions();
}

void SettingPopup::TouchHighContrast() {
  Config::SetHighContrast(!Config::isHighContrast);
  DrawOptions();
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
  for (bv::Object* o : {pp::ObjectOf(popup), pp::ObjectOf(btnClose), optionsPage.get()})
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

namespace {

// The address stays readable in a toast: a browser that does not come up (or a machine
// without one) still leaves the player somewhere to go.
void OpenAndSay(bv::World& w, const std::string& url) {
  const bv::UrlOpener::Result r = w.system<bv::UrlOpener>().open(url);
  const std::string shown = url.substr(url.find("//") == std::string::npos ? 0 : url.find("//") + 2);
  PopupServices{}.AddNotification((r == bv::UrlOpener::Result::Launched ? "Opening " : "Visit ") + shown);
}

}  // namespace

void SettingPopup::TouchContactus() { OpenAndSay(world(), contactLink); }
void SettingPopup::TouchFollowUS() { OpenAndSay(world(), followLink); }

void SettingPopup::PopupHideView_Finished() {
  if (stateClosePopup == STATE_CLOSEPOPUP::RATE && openRatePopup) openRatePopup();
  object().setActive(false);
}

SettingPopup* BuildSettingPopup(bv::World& w) {
  bv::Object* root = meta_parts::BuildPopupRoot(w, "screens/popup_setting");
  return root ? &root->addComponent<SettingPopup>() : nullptr;
}

}  // namespace brightvale
