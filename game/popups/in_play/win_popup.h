#pragma once
// The win popup: the level's stars revealed one by one, a coin reward multiplied by a
// swinging gauge and paid for a watched rewarded advertisement, the stars recorded into
// the level's best and the star chest, and the way back to the menu.
//
// Requirements: coins 2 / 3 / 5 for 1 / 2 / 3 stars (0 for none); the multiplier is 2 when
// the popup opens and follows the gauge's bands (2,3,4,5,4,3,2 at 0.114 / 0.24 / 0.4 / 0.6 /
// 0.76 / 0.886) while it swings, freezing on the tap that claims; the claim pays
// coins x multiplier only when the advertisement's reward is earned, and can be made once;
// "next" sets the auto-continue flag and loads "Menu", "home" only loads it, both asking
// for an interstitial. "Next" reads the base reward and pays it (the plain claim) when the
// multiplied claim was not taken, so the claim button's "+coins" is the only thing the
// player chooses between. The stars are recorded by GetStars, which the stars button runs:
// recording a won level never depends on an advertisement. It records once per popup, so
// a rewarded claim after the button (or the reverse) cannot feed the chest twice.
//
// Reveal, from ShowWinPopup: 0.1 s the panel; 0.4 s the first star (if any), then 0.1 s per
// further star; 0.1 s the claim buttons and the gauge; 0.1 s "next"; 0.1 s "home". The
// blocker stays up until the claim buttons are in, and while a claim is in flight.

#include <memory>

#include "engine/core/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_ref.h"
#include "game/popups/common/popup_services.h"
#include "game/ui/object_link.h"
#include "game/ui/scene_instance.h"

namespace bv::ui {
class Text;
}

namespace brightvale {

class BBUIButton;
class BBUIView;

class WinPopup2 : public bv::Behaviour<WinPopup2> {
 public:
  static inline WinPopup2* instance = nullptr;

  static constexpr int kCoinsForStars[4] = {0, 2, 3, 5};
  // The multiplier band the gauge value v falls in.
  static int MultiplierAt(float v);

  // --- state
  int level = 0;
  int countStar = 0;
  int coinValue = 0;
  int xReward = 2;
  int addStar = 0;
  float sliderValue = 0;

  // --- design time (bound by Bind)
  ObjectLink listStars[3];
  bv::ui::Ref<BBUIView> popupReward;
  ObjectLink sliderReward, sliderHandle, popupAction;
  // Where the stars stood once they are recorded, and the empty slots under them.
  ObjectLink starsClaimed, starSlots[3];
  bv::ui::Ref<bv::ui::Text> txtNext;
  bv::ui::Ref<BBUIButton> btnClaimxReward, btnNextLevel, btnHome, claimStarsButton, btnClaim;
  bv::ui::Ref<bv::ui::Text> txtClaimStars, txtClaimCoin, rewardCoinText, rewardStarText, ClaimedRewardText,
      txtMultiplier;
  ObjectLink lockGroup;
  PopupServices services;

  // Finds the parts of its layout by name and binds its buttons (once).
  void Bind();

  void ShowWinPopup(int level, int countStar);
  void TouchClaimxReward_Start();
  void TouchClaimxReward();
  void TouchClaim();
  void GetStars();
  // The stores of the stars claim, inside the caller's action; returns the chest's gain.
  int RecordStars();
  void StarsStored(int added);
  void TouchNextLevel();
  void TouchHome();
  // One step of the gauge: the multiplier follows its value.
  void Slider_UpdateValue(float v);
  bool GaugeRunning() const { return gauge_.isActive(); }
  bool StarsRecorded() const { return starsRecorded_; }
  bool CoinsClaimed() const { return coinsClaimed_; }

 protected:
  void Awake() override { sceneInstance_.claim(); }
  void OnDisable() override { request_.Drop(); }
  void OnDestroy() override;

 private:
  SceneInstance<WinPopup2> sceneInstance_{instance, *this};
  void ShowViews();
  void InitSlider_Reward();
  void StopGauge();
  void FinishClaim();
  void SetLock(bool on);
  void ShowRewardLabels();

  bv::Tween gauge_;
  RequestOwner request_;
  bool bound_ = false;
  bool starsRecorded_ = false;
  bool coinsClaimed_ = false;
};

}  // namespace brightvale
