#pragma once
// BBUIButton: the game's button. On a tap it checks two guards, plays the click sound and
// a short click animation (a punch or a state change) and raises two events: one at once
// and one when the animation has had time to play. Screens attach their actions to the
// second, so every action runs after its button's animation.
//
// Click (the engine's click: released over the button, not handed to a scroll view):
//   1. ignored unless UseOnPointerClick, the global gate SettingBBUIButton::isClickAvaiable
//      and the button is interactable (no sound, no event; a click on a button that is
//      not interactable raises OnPointerClickCallBack_Refused, so a screen can say why,
//      unless its own click guard is what holds it);
//   2. T = the click animation's total duration (0 without one);
//   3. unless AllowMultipleClicks: the button is non-interactable for T;
//   4. if BlockAllButtonClicks: every BBUIButton refuses clicks for T (the gate);
//   5. OnPointerClickCallBack_Start (the click sound is its first handler);
//   6. the click animation; 7. OnPointerClickCallBack_Completed after T.
// The three waits start in the same frame and last the same, so both guards open in the
// frame the completed event is raised. Waits run on real time while the pack ignores the
// time scale (its default), else on game time; a 0 s wait ends on the next frame.
//
// The per-button guard only starts on an interactable button, so one a screen disabled
// stays disabled. Deactivating or disabling the button completes and undoes its click
// animations, releases its pending guards at once and drops the pending completed event.
//
// It is the element's engine button (pressed and disabled looks, the interactable flag)
// through the pack's selectable base, so layouts give it no separate Button component.

#include <functional>
#include <optional>

#include "engine/time/routine_scheduler.h"
#include "engine/ui/anim/ui_animation.h"
#include "engine/ui/anim/ui_element.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_ref.h"

namespace brightvale {

class BBUIButton;

// The global click gate shared by every button of every scene.
struct SettingBBUIButton {
  static inline bool isClickAvaiable = true;
};

struct BBUIButtonBehavior {
  bv::ui::anim::ButtonAnimationType ButtonAnimationType = bv::ui::anim::ButtonAnimationType::Punch;
  bool isType_State_Reset = false;
  std::shared_ptr<const bv::ui::anim::UIAnimationPreset> uiAnimationData;
  std::optional<bv::ui::anim::UIAnimation> PunchAnimation, StateAnimation;
  bv::ui::Ref<BBUIButton> bBButton;

  float GetTotalDuration();
  void PlayAnimation(BBUIButton& button);
  void PlayAnimation(BBUIButton& button, std::function<void()> onStartCallback,
                     std::function<void()> onCompleteCallback);

 private:
  std::optional<bv::ui::anim::UIAnimation> CopyPreset() const;
};

class BBUIButton : public bv::ui::anim::UISelectableComponentBase<BBUIButton> {
 public:
  BBUIButton() = default;
  // A copy starts with no pending waits and without the original's sound handler.
  BBUIButton(const BBUIButton& o);

  bool AllowMultipleClicks = false;
  bool BlockAllButtonClicks = true;
  bool UseOnPointerClick = false;
  BBUIButtonBehavior OnPointerClick_BBUIButtonBehavior;
  bv::ui::Event<> OnPointerClickCallBack_Start;
  bv::ui::Event<> OnPointerClickCallBack_Completed;
  bv::ui::Event<> OnPointerClickCallBack_Refused;
  bool UseOnPointerDown = false;
  bv::ui::Event<> OnPointerDownCallBack;
  bool UseOnPointerUp = false;
  bv::ui::Event<> OnPointerUpCallBack;

  bv::RoutineHandle m_disableButtonCoroutine;
  bv::RoutineHandle m_disableAllBBUIButtonCoroutine;

  // The engine button of the element (this one).
  bv::ui::Button* Button();
  bool Interactable() const { return interactable(); }
  void Interactable(bool on) { setInteractable(on); }

  void OnPointerClick();
  void TouchClick() {}
  void DisableButton(float duration);
  void DisableAllBBUIButton(float duration);
  void DisableButton() { Interactable(false); }
  void EnableButton() { Interactable(true); }
  void CallBack_OnPointerClick_Completed(float duration);

  void OnPointerDown(const bv::PointerInfo& info) override;
  void OnPointerUp(const bv::PointerInfo& info) override;
  void OnPointerClick(const bv::PointerInfo& info) override;

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  bv::Routine ReleaseButtonAfter(float duration);
  bv::Routine ReleaseAllAfter(float duration);
  bv::Routine CompleteAfter(float duration);
  bv::RoutineHandle StartWait(bv::Routine routine);

  bv::ui::Button* m_button = nullptr;
  int clickSoundHandler_ = 0;
};

}  // namespace brightvale
