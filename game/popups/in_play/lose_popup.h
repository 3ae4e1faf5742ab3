#pragma once
// The lose popup: on the first loss of a play scene an offer to revive, paid with
// PRICE_COIN_REVIVE coins or a watched rewarded advertisement, and a way to decline; on
// declining, or on a loss after a revive, restart and home.
//
// Requirements: a revive clears the bar and shuffles (the board's Revive) and hands play
// back (SetRevive_Success); too few coins open the coin shop and change nothing; an
// advertisement that is not watched to the end releases the blocker and shows
// "Revive Fail!", the offer staying open. Restart replays the level that was being played;
// home loads "Menu"; neither asks for an interstitial. The popup's first activation in a
// scene counts towards the loss interstitial (every second counted scene asks for one).
//
// Offer timeline from opening: 0.1 s the panel, 0.2 s the advertisement button, 0.3 s the
// coin button (touches blocked until then), 2.8 s "no thanks". Action panel: restart at
// 0.1 s (blocker down), home at 0.2 s.

#include "engine/core/component.h"
#include "engine/ui/ui_ref.h"
#include "game/play/play_flows.h"
#include "game/popups/common/popup_services.h"
#include "game/ui/object_link.h"
#include "game/ui/scene_instance.h"

namespace brightvale {

class BBUIButton;
class BBUIView;

class LosePopup2 : public bv::Behaviour<LosePopup2> {
 public:
  static inline LosePopup2* instance = nullptr;

  enum class REWARD_ACTION : int { REVIVE = 0, CLOSE = 1 };

  // --- state
  int level = 0;
  bool isRevive = false;
  REWARD_ACTION rewardAction = REWARD_ACTION::CLOSE;

  // --- design time (bound by Bind)
  bv::ui::Ref<BBUIView> popupReward, popupAction;
  bv::ui::Ref<BBUIButton> btnContinue_Video, btnContinue_Coin, btnNoThanks, btnRestart, btnHome;
  ObjectLink lockGroup;
  PopupServices services;

  void Bind();

  void ShowLosePopup(PlayControls& play, int level, bool isRevive);
  void TouchContinue_Video();
  void TouchContinue_Coin();
  void TouchNoThank();
  void TouchRestart();
  void TouchHome();
  bool Locked() const;

 protected:
  void Awake() override { sceneInstance_.claim(); }
  void OnEnable() override;
  void OnDisable() override { request_.Drop(); }
  void OnDestroy() override { sceneInstance_.release(); }

 private:
  SceneInstance<LosePopup2> sceneInstance_{instance, *this};
  void OpenPopup_Action();
  void PopupReward_HideView_Finished();
  void CompleteMethod(bool completed);
  void Revive();
  void SetLock(bool on);

  PlayRef play_;
  RequestOwner request_;
  bool bound_ = false;
  bool counted_ = false;
};

}  // namespace brightvale
