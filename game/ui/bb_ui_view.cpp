#include "game/ui/bb_ui_view.h"

#include "engine/core/world.h"
#include "engine/ui/anim/ui_animator.h"

namespace brightvale {

namespace anim = bv::ui::anim;

void BBUIViewBehavior::Init() { Animation = uIAnimationData ? uIAnimationData->animation : std::nullopt; }

BBUIView::BBUIView(const BBUIView& o)
    : UIElementComponent(o),
      UseShowBehavior(o.UseShowBehavior),
      ShowBehavior(o.ShowBehavior),
      UseHideBehavior(o.UseHideBehavior),
      HideBehavior(o.HideBehavior),
      m_visibility(o.m_visibility) {}

void BBUIView::Awake() {
  UIElementComponent::Awake();
  if (UseShowBehavior) ShowBehavior.Init();
  if (UseHideBehavior) HideBehavior.Init();
}

double BBUIView::Now() const { return world().clock().unscaledTime(); }

bool BBUIView::CanStart(const BBUIViewBehavior& behavior) const {
  // No description at all plays as an instant one; one without enabled channels does not play.
  return (!behavior.Animation || behavior.Animation->enabled()) && object().activeInHierarchy();
}

void BBUIView::ShowView() {
  object().setActive(true);
  if (!UseShowBehavior || !CanStart(ShowBehavior) || IsShowing()) return;
  m_showCoroutine = startCoroutine(ShowSequence());
}

void BBUIView::HideView() {
  if (!UseHideBehavior) {
    object().setActive(false);
    return;
  }
  object().setActive(true);
  if (!CanStart(HideBehavior) || IsHiding()) return;
  m_hideCoroutine = startCoroutine(HideSequence());
}

BBUIView::Run BBUIView::Begin(BBUIViewBehavior& behavior, anim::AnimationType fallbackKind, double extra,
                              int generation) {
  const auto& a = behavior.Animation;
  anim::stopAnimations(*this, a ? a->type : fallbackKind, true);
  if (a)
    anim::play(*this, *a);
  else
    resetToStartValues();
  return {Now(), a ? a->totalDuration() : 0.0, a ? a->startDelay() : 0.0, extra, false, generation};
}

bool BBUIView::Tick(BBUIViewBehavior& behavior, Run& run) {
  // "Exceeds" with the clock's tolerance: sums of frame steps land a hair off the mark.
  const double elapsed = Now() - run.start;
  if (!run.started && elapsed > run.delay + bv::kWaitEpsilon) {
    run.started = true;
    behavior.onCallback_Start.invoke();
  }
  return elapsed > run.total + run.extra + bv::kWaitEpsilon;
}

bv::Routine BBUIView::ShowSequence() {
  const int generation = ++showGeneration_;
  Run run = Begin(ShowBehavior, anim::AnimationType::Show, 0.1, generation);
  m_visibility = VisibilityState::Showing;
  while (!Tick(ShowBehavior, run)) {
    if (showGeneration_ != generation) co_return;  // a started handler deactivated the view
    co_await bv::NextFrame{};
  }
  if (showGeneration_ != generation) co_return;
  ShowBehavior.onCallback_Completed.invoke();
  m_visibility = VisibilityState::Visible;
  m_showCoroutine = {};
}

bv::Routine BBUIView::HideSequence() {
  const int generation = ++hideGeneration_;
  Run run = Begin(HideBehavior, anim::AnimationType::Hide, 0.0, generation);
  m_visibility = VisibilityState::Hiding;
  while (!Tick(HideBehavior, run)) {
    if (hideGeneration_ != generation) co_return;
    co_await bv::NextFrame{};
  }
  if (hideGeneration_ != generation) co_return;
  HideBehavior.onCallback_Completed.invoke();
  m_visibility = VisibilityState::NotVisible;
  m_hideCoroutine = {};
  object().setActive(false);
}

void BBUIView::OnDisable() {
  // The routines are already stopped; settle what they leave behind.
  if (m_showCoroutine.valid()) {
    if (IsShowing()) m_visibility = VisibilityState::Visible;
    m_showCoroutine = {};
    ++showGeneration_;
  }
  if (m_hideCoroutine.valid()) {
    if (IsHiding()) m_visibility = VisibilityState::NotVisible;
    m_hideCoroutine = {};
    ++hideGeneration_;
  }
}

}  // namespace brightvale
