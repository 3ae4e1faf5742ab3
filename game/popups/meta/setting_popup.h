#pragma once
// The menu's settings popup (SettingPopup): sound and music switches that take effect at
// once and are stored, and the way to the rating popup (the panel hides first, then the
// menu opens the rating popup). Contact and social pages open in the system browser.
// Reveal: 0.01 s panel, 0.4 s close. "More options" turns to a second page (Options)
// with the volume sliders and the look and motion options; each is stored and applied
// the moment it changes, and Back turns to the first page again.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/ui_ref.h"
#include "game/ui/object_link.h"
#include "game/ui/scene_instance.h"

namespace bv::ui {
class Image;
class Slider;
class Text;
}  // namespace bv::ui

namespace brightvale {

class BBUIButton;
class BBUIView;

class SettingPopup : public bv::Behaviour<SettingPopup> {
 public:
  enum class STATE_CLOSEPOPUP { CLOSE = 0, RATE = 1 };
  static inline SettingPopup* instance = nullptr;

  bv::ui::Ref<BBUIView> popup;
  bv::ui::Ref<BBUIButton> btnClose, btnRate, btnSound, btnMusic;
  bv::ui::Ref<bv::ui::Image> icon_Sound, icon_Music;
  std::string sprite_SoundOn = "Icon/sound", sprite_SoundOff = "Icon/sound_off";
  std::string sprite_MusicOn = "Icon/music", sprite_MusicOff = "Icon/music_off";
  std::string contactLink = "https://brightvale.games/contact";
  std::string followLink = "https://brightvale.games/community";
  ObjectLink lockGroup;
  // The second page.
  ObjectLink optionsPage;
  bv::ui::Ref<BBUIButton> btnMore, btnBack, btnFreeTile, btnTextSize, btnReducedMotion, btnHighContrast;
  bv::ui::Ref<bv::ui::Slider> sliderSound, sliderMusic;
  STATE_CLOSEPOPUP stateClosePopup = STATE_CLOSEPOPUP::CLOSE;
  // The menu's OpenRatePopup.
  std::function<void()> openRatePopup;

  void OpenSettingPopup();
  void TouchSound();
  void TouchMusic();
  void TouchRate();
  void TouchClose();
  void TouchContactus();
  void TouchFollowUS();
  void PopupHideView_Finished();
  void DrawIcons();
  void TouchMore();
  void TouchBack();
  void TouchFreeTile();
  void TouchTextSize();
  void TouchReducedMotion();
  void TouchHighContrast();
  // Sliders and switches of the second page as the options stand.
  void DrawOptions();

 protected:
  void Awake() override { sceneInstance_.claim(); }
  void OnDestroy() override { sceneInstance_.release(); }

 private:
  SceneInstance<SettingPopup> sceneInstance_{instance, *this};
  void Bind();
  bool bound_ = false;
};

SettingPopup* BuildSettingPopup(bv::World& world);

}  // namespace brightvale
