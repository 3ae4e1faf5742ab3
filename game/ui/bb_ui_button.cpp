#include "game/ui/bb_ui_button.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/ui/anim/ui_animator.h"
#include "game/sound/sound_manager.h"
#include "game/ui/reduced_motion.h"

namespace brightvale {

namespace anim = bv::ui::anim;
using anim::ButtonAnimationType;

namespace {

bv::Routine InvokeCallbacks(std::weak_ptr<const void> alive, BBUIButton* button, anim::UIAnimation a,
                            bool resetAfter, std::function<void()> onStart,
                            std::function<void()> onComplete) {
  const double total = a.totalDuration(), delay = a.startDelay();
  co_await anim::packWait(delay);
  if (onStart) onStart();
  const double rest = total - delay + 0.1;
  bv::log::debug("InvokeCallbacks:", rest);
  co_await anim::packWait(rest);
  if (resetAfter && !alive.expired()) button->resetToStartValues();
  if (onComplete) onComplete();
}

}  // namespace

std::optional<anim::UIAnimation> BBUIButtonBehavior::CopyPreset() const {
  return uiAnimationData ? uiAnimationData->animation : std::nullopt;
}

float BBUIButtonBehavior::GetTotalDuration() {
  switch (ButtonAnimationType) {
    case ButtonAnimationType::Punch:
      PunchAnimation = CopyPreset();
      return PunchAnimation ? static_cast<float>(PunchAnimation->totalDuration()) : 0.0f;
    case ButtonAnimationType::State:
      StateAnimation = CopyPreset();
      return StateAnimation ? static_cast<float>(StateAnimation->totalDuration()) : 0.0f;
    case ButtonAnimationType::Animator:
      break;
  }
  return 0.0f;
}

void BBUIButtonBehavior::PlayAnimation(BBUIButton& button) {
  bBButton = &button;
  switch (ButtonAnimationType) {
    case ButtonAnimationType::State:
      StateAnimation = CopyPreset();
      if (!StateAnimation) return;
      anim::stopAnimations(button, anim::AnimationType::State, true);
      anim::playState(button, *StateAnimation);
      return;
    case ButtonAnimationType::Punch:
      PunchAnimation = CopyPreset();
      if (!PunchAnimation) return;
      anim::stopAnimations(button, anim::AnimationType::Punch, true);
      // With reduced motion the press keeps its timing (the copy above) without the wobble.
      if (!IsReducedMotion())
        anim::playPunch(button, *PunchAnimation);  // puts each punched property back first
      return;
    case ButtonAnimationType::Animator:
      return;
  }
}

void BBUIButtonBehavior::PlayAnimation(BBUIButton& button, std::function<void()> onStartCallback,
                                       std::function<void()> onCompleteCallback) {
  PlayAnimation(button);
  const bool state = ButtonAnimationType == ButtonAnimationType::State;
  const auto& copy = state                                               ? StateAnimation
                     : ButtonAnimationType == ButtonAnimationType::Punch ? PunchAnimation
                                                                         : std::optional<anim::UIAnimation>{};
  if (!copy || !copy->enabled() || !button.object().world()) return;
  anim::runPersistent(button.world(),
                      InvokeCallbacks(button.lifeToken(), &button, *copy, state && isType_State_Reset,
                                      std::move(onStartCallback), std::move(onCompleteCallback)));
}

BBUIButton::BBUIButton(const BBUIButton& o)
    : UIElementComponent(o),
      AllowMultipleClicks(o.AllowMultipleClicks),
      BlockAllButtonClicks(o.BlockAllButtonClicks),
      UseOnPointerClick(o.UseOnPointerClick),
      OnPointerClick_BBUIButtonBehavior(o.OnPointerClick_BBUIButtonBehavior),
      OnPointerClickCallBack_Start(o.OnPointerClickCallBack_Start),
      OnPointerClickCallBack_Completed(o.OnPointerClickCallBack_Completed),
      OnPointerClickCallBack_Refused(o.OnPointerClickCallBack_Refused),
      UseOnPointerDown(o.UseOnPointerDown),
      OnPointerDownCallBack(o.OnPointerDownCallBack),
      UseOnPointerUp(o.UseOnPointerUp),
      OnPointerUpCallBack(o.OnPointerUpCallBack) {
  // The copy's own start adds its sound handler; the original's would play it twice.
  if (o.clickSoundHandler_) OnPointerClickCallBack_Start.remove(o.clickSoundHandler_);
}

bv::ui::Button* BBUIButton::Button() {
  if (!m_button) m_button = this;
  return m_button;
}

void BBUIButton::Start() {
  UIElementComponent::Start();
  clickSoundHandler_ = OnPointerClickCallBack_Start.add([] { PlaySound(&SoundManager::PlaySound_Click); });
}

void BBUIButton::OnPointerDown(const bv::PointerInfo& info) {
  UIElementComponent::OnPointerDown(info);
  if (UseOnPointerDown) OnPointerDownCallBack.invoke();
}

void BBUIButton::OnPointerUp(const bv::PointerInfo& info) {
  UIElementComponent::OnPointerUp(info);
  if (UseOnPointerUp) OnPointerUpCallBack.invoke();
}

void BBUIButton::OnPointerClick(const bv::PointerInfo&) {
  if (pressHandedOff()) return;  // the press became a scroll
  OnPointerClick();
}

void BBUIButton::OnPointerClick() {
  if (!UseOnPointerClick || !SettingBBUIButton::isClickAvaiable) return;
  if (!isInteractable()) {
    // Not while its own click guard holds it: a quick second tap is no refusal.
    if (!m_disableButtonCoroutine.valid() && object().activeInHierarchy())
      OnPointerClickCallBack_Refused.invoke();
    return;
  }
  const float t = OnPointerClick_BBUIButtonBehavior.GetTotalDuration();
  if (!AllowMultipleClicks) DisableButton(t);
  if (BlockAllButtonClicks) DisableAllBBUIButton(t);
  OnPointerClickCallBack_Start.invoke();
  OnPointerClick_BBUIButtonBehavior.PlayAnimation(*this);
  CallBack_OnPointerClick_Completed(t);
}

bv::RoutineHandle BBUIButton::StartWait(bv::Routine routine) {
  // A start handler may have closed the screen; its deactivation released everything.
  if (!object().world() || !object().activeInHierarchy()) return {};
  return startCoroutine(std::move(routine));
}

void BBUIButton::DisableButton(float duration) {
  if (!Interactable()) return;
  Interactable(false);
  m_disableButtonCoroutine = StartWait(ReleaseButtonAfter(duration));
  if (!m_disableButtonCoroutine.valid()) Interactable(true);
}

void BBUIButton::DisableAllBBUIButton(float duration) {
  if (m_disableAllBBUIButtonCoroutine.valid()) stopCoroutine(m_disableAllBBUIButtonCoroutine);
  SettingBBUIButton::isClickAvaiable = false;
  m_disableAllBBUIButtonCoroutine = StartWait(ReleaseAllAfter(duration));
  if (!m_disableAllBBUIButtonCoroutine.valid()) SettingBBUIButton::isClickAvaiable = true;
}

void BBUIButton::CallBack_OnPointerClick_Completed(float duration) { StartWait(CompleteAfter(duration)); }

bv::Routine BBUIButton::ReleaseButtonAfter(float duration) {
  co_await anim::packWait(duration);
  Interactable(true);
  m_disableButtonCoroutine = {};
}

bv::Routine BBUIButton::ReleaseAllAfter(float duration) {
  co_await anim::packWait(duration);
  SettingBBUIButton::isClickAvaiable = true;
  m_disableAllBBUIButtonCoroutine = {};
}

bv::Routine BBUIButton::CompleteAfter(float duration) {
  co_await anim::packWait(duration);
  OnPointerClickCallBack_Completed.invoke();
}

void BBUIButton::OnDisable() {
  UIElementComponent::OnDisable();
  anim::stopAnimations(*this, anim::AnimationType::Punch, true);
  anim::stopAnimations(*this, anim::AnimationType::State, true);
  resetToStartValues();
  if (m_disableButtonCoroutine.valid()) {
    stopCoroutine(m_disableButtonCoroutine);
    m_disableButtonCoroutine = {};
    Interactable(true);
  }
  if (m_disableAllBBUIButtonCoroutine.valid()) {
    stopCoroutine(m_disableAllBBUIButtonCoroutine);
    m_disableAllBBUIButtonCoroutine = {};
    SettingBBUIButton::isClickAvaiable = true;
  }
}

}  // namespace brightvale
