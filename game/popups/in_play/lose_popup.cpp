#include "game/popups/in_play/lose_popup.h"

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/core/world.h"
#include "game/board/game_level_manager.h"
#include "game/config/config.h"
#include "game/config/player_action.h"
#include "game/play/play_flows.h"
#include "game/popups/common/popup_parts.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"

namespace brightvale {

namespace pp = popup_parts;

void LosePopup2::Bind() {
  if (bound_) return;
  bound_ = true;
  bv::Object& root = object();
  bv::World& w = world();
  const auto owner = lifeToken();
  popupReward = pp::AddView(w, root, "PopupReward", "PopupShow", "PopupHide");
  popupAction = pp::AddView(w, root, "PopupAction", "PopupShow", "PopupHide");
  if (popupReward)
    popupReward->HideBehavior.onCallback_Completed.add([this, owner] {
      if (!owner.expired()) PopupReward_HideView_Finished();
    });
  btnContinue_Video =
      pp::AddButton(w, root, "PopupReward/BtnContinueVideo", owner, [this] { TouchContinue_Video(); });
  btnContinue_Coin =
      pp::AddButton(w, root, "PopupReward/BtnContinueCoin", owner, [this] { TouchContinue_Coin(); });
  btnNoThanks = pp::AddButton(w, root, "PopupReward/BtnNoThanks", owner, [this] { TouchNoThank(); });
  btnRestart = pp::AddButton(w, root, "PopupAction/BtnRestart", owner, [this] { TouchRestart(); });
  btnHome = pp::AddButton(w, root, "PopupAction/BtnHome", owner, [this] { TouchHome(); });
  for (const auto* b : {&btnContinue_Video, &btnContinue_Coin, &btnNoThanks, &btnRestart, &btnHome})
    pp::AddView(w, pp::ObjectOf(*b), "ZoomIn", nullptr);
  lockGroup = pp::FindObject(root, "Lock");
}

void LosePopup2::OnEnable() {
  // Once per play scene: a second loss in the same scene does not count again.
  if (counted_) return;
  counted_ = true;
  if (++Config::interstitialAd_countLose == 2) {
    Config::interstitialAd_countLose = 0;
    services.ShowInterstitial("second counted loss");
  }
}

void LosePopup2::SetLock(bool on) { pp::SetShown(lockGroup, on); }

bool LosePopup2::Locked() const { return lockGroup && lockGroup->activeInHierarchy(); }

void LosePopup2::ShowLosePopup(PlayControls& play, int lostLevel, bool revived) {
  Bind();
  play_ = &play;
  PlaySound(&SoundManager::PlaySound_GameOver);
  level = lostLevel;
  isRevive = revived;
  rewardAction = REWARD_ACTION::CLOSE;
  object().setActive(true);
  SetLock(true);
  for (bv::Object* o : {pp::ObjectOf(popupReward), pp::ObjectOf(btnContinue_Video),
                        pp::ObjectOf(btnContinue_Coin), pp::ObjectOf(btnNoThanks), pp::ObjectOf(popupAction),
                        pp::ObjectOf(btnRestart), pp::ObjectOf(btnHome)})
    if (o) o->setActive(false);
  if (isRevive) {
    OpenPopup_Action();
    return;
  }
  bv::tw::sequence(object())
      .InsertCallback(0.1, [this] { pp::Show(pp::ObjectOf(popupReward)); })
      .InsertCallback(0.2,
                      [this] {
                        if (Config::CheckDaily_FreeRevive()) pp::Show(pp::ObjectOf(btnContinue_Video));
                      })
      .InsertCallback(0.3,
                      [this] {
                        pp::Show(pp::ObjectOf(btnContinue_Coin));
                        SetLock(false);
                      })
      .InsertCallback(2.8, [this] { pp::Show(pp::ObjectOf(btnNoThanks)); });
}

void LosePopup2::TouchContinue_Coin() {
  if (rewardAction == REWARD_ACTION::REVIVE) return;  // already paid; the panel is on its way out
  if (Config::GetCoin() < Config::PRICE_COIN_REVIVE) {
    if (play_) play_->OpenShopPopup();
    return;
  }
  if (!RunPlayerAction("revive for coins",
                       [] { Config::SetCoin(Config::GetCoin() - Config::PRICE_COIN_REVIVE, false); }))
    return;
  Revive();
}

void LosePopup2::TouchContinue_Video() {
  if (rewardAction == REWARD_ACTION::REVIVE) return;
  SetLock(true);
  services.ShowRewardedAd([this] { CompleteMethod(true); }, [this] { CompleteMethod(false); },
                          request_.Renew());
}

void LosePopup2::CompleteMethod(bool completed) {
  if (!completed) {
    SetLock(false);
    services.AddNotification("Revive Fail!");
    return;
  }
  Revive();
  Config::SetDaily_FreeRevive();
}

void LosePopup2::Revive() {
  rewardAction = REWARD_ACTION::REVIVE;
  request_.Drop();
  pp::Hide(pp::ObjectOf(popupReward));
  if (GameLevelManager* board = GameLevelManager::instance) board->Revive();
  if (play_) play_->SetRevive_Success();
}

void LosePopup2::TouchNoThank() {
  SetLock(true);
  rewardAction = REWARD_ACTION::CLOSE;
  pp::Hide(pp::ObjectOf(popupReward));
}

void LosePopup2::PopupReward_HideView_Finished() {
  if (rewardAction == REWARD_ACTION::CLOSE) {
    OpenPopup_Action();
  } else {
    object().setActive(false);  // play has resumed
  }
}

void LosePopup2::OpenPopup_Action() {
  SetLock(true);
  pp::Show(pp::ObjectOf(popupAction));
  bv::tw::sequence(object())
      .InsertCallback(0.1,
                      [this] {
                        pp::Show(pp::ObjectOf(btnRestart));
                        SetLock(false);
                      })
      .InsertCallback(0.2, [this] { pp::Show(pp::ObjectOf(btnHome)); });
}

void LosePopup2::TouchRestart() {
  SetLock(true);
  if (play_) play_->SetReplayGame();
}

void LosePopup2::TouchHome() {
  SetLock(true);
  LoadMenuScene(world());
}

}  // namespace brightvale
