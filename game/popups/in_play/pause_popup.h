#pragma once
// The pause popup: continue (or close), restart, home, the sound and music switches and
// the rating entry, over a paused board.
//
// Requirements: opening counts the pause (interstitialAd_countPause, read by nothing yet),
// plays the popup sound and blocks touches until the panel's show animation completes
// (panel at 0.1 s, close button at 0.3 s). Continue and close hide the panel and hand play
// back only once it has hidden. Restart replays the level being played and home loads
// "Menu", each asking for an interstitial. The switches flip the stored settings at once
// (music stops or starts on the spot) and redraw their icons. Rate asks the controller to
// open the rating popup 0.5 s later; the pause popup stays.

#include "engine/core/component.h"
#include "engine/ui/ui_ref.h"
#include "game/play/play_flows.h"
#include "game/popups/common/popup_services.h"
#include "game/ui/object_link.h"

namespace bv::ui {
class Image;
}

namespace brightvale {

class BBUIButton;
class BBUIView;

class PausePopup2 : public bv::Behaviour<PausePopup2> {
 public:
  enum class STATE_CLOSEPOPUP : int { CONTINNUE = 0, RESTART = 1, HOME = 2, LEVELSELECT = 3 };

  // --- design time (bound by Bind)
  bv::ui::Ref<BBUIView> popup;
  bv::ui::Ref<BBUIButton> btnContinue, btnClose, btnRestart, btnHome, btnSound, btnMusic, btnRate;
  bv::ui::Ref<bv::ui::Image> iconSound, iconMusic;
  const char* soundOn = "Icon/sound";
  const char* soundOff = "Icon/sound_off";
  const char* musicOn = "Icon/music";
  const char* musicOff = "Icon/music_off";
  ObjectLink lockGroup;
  PopupServices services;

  // --- state
  STATE_CLOSEPOPUP stateClosePopup = STATE_CLOSEPOPUP::CONTINNUE;
  int level = 1;

  void Bind();

  void OpenPausePopup(PlayControls& play, int level);
  void TouchContinue();
  void TouchClose();
  void TouchRestart();
  void TouchHome();
  void TouchSound();
  void TouchMusic();
  void TouchRate();
  bool Locked() const { return lockGroup && lockGroup->activeInHierarchy(); }

 private:
  void ShowView_Finished();
  void HideView_Finished();
  void DrawSwitches();
  void SetLock(bool on);

  PlayRef play_;
  bool bound_ = false;
};

}  // namespace brightvale
