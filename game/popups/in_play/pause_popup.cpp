#include "game/popups/in_play/pause_popup.h"

#include "engine/core/tweens.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "game/config/config.h"
#include "game/play/play_flows.h"
#include "game/popups/common/popup_parts.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"

namespace brightvale {

namespace pp = popup_parts;

void PausePopup2::Bind() {
  if (bound_) return;
  bound_ = true;
  bv::Object& root = object();
  bv::World& w = world();
  const auto owner = lifeToken();
  popup = pp::AddView(w, root, "Panel", "PopupShow", "PopupHide");
  if (popup) {
    popup->ShowBehavior.onCallback_Completed.add([this, owner] {
      if (!owner.expired()) ShowView_Finished();
    });
    popup->HideBehavior.onCallback_Completed.add([this, owner] {
      if (!owner.expired()) HideView_Finished();
    });
  }
  btnHome = pp::AddButton(w, root, "Panel/BtnHome", owner, [this] { TouchHome(); });
  btnRestart = pp::AddButton(w, root, "Panel/BtnRestart", owner, [this] { TouchRestart(); });
  btnClose = pp::AddButton(w, root, "Panel/BtnClose", owner, [this] { TouchClose(); });
  pp::AddView(w, pp::ObjectOf(btnClose), "ZoomIn", nullptr);
  btnContinue = pp::AddButton(w, root, "Panel/BtnContinue", owner, [this] { TouchContinue(); });
  btnSound = pp::AddButton(w, root, "Panel/BtnSound", owner, [this] { TouchSound(); });
  btnMusic = pp::AddButton(w, root, "Panel/BtnMusic", owner, [this] { TouchMusic(); });
  btnRate = pp::AddButton(w, root, "Panel/BtnRate", owner, [this] { TouchRate(); });
  iconSound = pp::Find<bv::ui::Image>(root, "Panel/BtnSound/Icon");
  iconMusic = pp::Find<bv::ui::Image>(root, "Panel/BtnMusic/Icon");
  lockGroup = pp::FindObject(root, "Lock");
  DrawSwitches();
}

void PausePopup2::SetLock(bool on) { pp::SetShown(lockGroup, on); }

void PausePopup2::DrawSwitches() {
  if (iconSound) iconSound->setSprite(Config::isSound ? soundOn : soundOff);
  if (iconMusic) iconMusic->setSprite(Config::isMusic ? musicOn : musicOff);
}

void PausePopup2::OpenPausePopup(PlayControls& play, int pausedLevel) {
  Bind();
  play_ = &play;
  ++Config::interstitialAd_countPause;
  level = pausedLevel;
  stateClosePopup = STATE_CLOSEPOPUP::CONTINNUE;
  object().setActive(true);
  DrawSwitches();
  PlaySound(&SoundManager::PlaySound_Popup);
  SetLock(true);
  for (bv::Object* o : {pp::ObjectOf(popup), pp::ObjectOf(btnClose)})
    if (o) o->setActive(false);
  bv::tw::sequence(object())
      .InsertCallback(0.1, [this] { pp::Show(pp::ObjectOf(popup)); })
      .InsertCallback(0.3, [this] { pp::Show(pp::ObjectOf(btnClose)); });
  // Without an animated panel there is no completed event to wait for.
  if (!popup) SetLock(false);
}

void PausePopup2::ShowView_Finished() { SetLock(false); }

void PausePopup2::TouchContinue() {
  stateClosePopup = STATE_CLOSEPOPUP::CONTINNUE;
  SetLock(true);
  pp::Hide(pp::ObjectOf(popup));
}

void PausePopup2::TouchClose() { TouchContinue(); }

void PausePopup2::HideView_Finished() {
  if (stateClosePopup == STATE_CLOSEPOPUP::CONTINNUE && play_) play_->SetUnPause();
  object().setActive(false);
}

void PausePopup2::TouchRestart() {
  stateClosePopup = STATE_CLOSEPOPUP::RESTART;
  SetLock(true);
  if (play_) play_->SetReplayGame();
  services.ShowInterstitial("pause popup, restart");
}

void PausePopup2::TouchHome() {
  stateClosePopup = STATE_CLOSEPOPUP::HOME;
  SetLock(true);
  LoadMenuScene(world());
  services.ShowInterstitial("pause popup, home");
}

void PausePopup2::TouchSound() {
  pp::FlipSound();
  DrawSwitches();
}

void PausePopup2::TouchMusic() {
  pp::FlipMusic();
  DrawSwitches();
}

void PausePopup2::TouchRate() {
  if (play_) play_->OpenRatePopup();
}

}  // namespace brightvale
