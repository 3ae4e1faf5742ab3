#pragma once
// BBUIView: the animated panel every popup, popup part and menu element is made of. It
// shows itself with a show animation and hides itself with a hide animation, keeps a
// four-valued visibility and raises a started and a completed event for each direction.
// Screens never animate panels themselves: they call ShowView / HideView and react to
// the completed events.
//
// Sequences (routines on the view, stepped once per frame, measured on the real-time
// clock so a paused game still opens its popups):
//   show  stop running animations of the show description's kind (completing them);
//         play it; state Showing; then every frame: elapsed = now - start; the started
//         event once elapsed exceeds the description's start delay D; the completed event
//         on the first frame elapsed exceeds its total duration T + 0.1 s; state Visible.
//   hide  the same with the hide description and no extra 0.1 s; after the completed
//         event: state NotVisible and the element is deactivated.
// The first pass runs inside the ShowView / HideView call. Completed handlers run before
// the state changes (a hide-completed handler still sees Hiding and an active element).
//
// Calls: ShowView always activates the element; a second show is not started while one
// runs (same for hide); show and hide are independent, each stops only its own kind.
// Without a behaviour flag the element is shown / hidden at once, no event, state kept.
// With the flag but a description without enabled channels: only activated, no sequence.
// With the flag but no description at all (its preset missing or broken, reported when
// it loaded): the sequence runs with T = D = 0 and nothing animates, so the view shows
// and hides at once and screens waiting for its events still get them.
//
// Deactivating the element ends its running sequences without their completed events.
// The visibility then settles where the interrupted sequence would have put it (Visible
// after a show, NotVisible after a hide) unless another sequence wrote it since: left at
// Showing, a view could never animate in again, since ShowView refuses to start while
// Showing.

#include <memory>
#include <optional>

#include "engine/ui/anim/ui_animation.h"
#include "engine/ui/anim/ui_element.h"
#include "engine/ui/ui_event.h"

namespace brightvale {

enum class VisibilityState : int { Visible = 0, NotVisible = 1, Hiding = 2, Showing = 3 };

struct BBUIViewBehavior {
  // Set in the scene (bv::ui::anim::loadPreset).
  std::shared_ptr<const bv::ui::anim::UIAnimationPreset> uIAnimationData;
  // The working copy made by Init(); nullopt when the preset is missing or holds none.
  std::optional<bv::ui::anim::UIAnimation> Animation;
  bv::ui::Event<> onCallback_Start;
  bv::ui::Event<> onCallback_Completed;

  void Init();
};

class BBUIView : public bv::ui::anim::UIComponentBase<BBUIView> {
 public:
  BBUIView() = default;
  // A copy starts idle: sequences belong to the original.
  BBUIView(const BBUIView& o);

  bool UseShowBehavior = false;
  BBUIViewBehavior ShowBehavior;
  bool UseHideBehavior = false;
  BBUIViewBehavior HideBehavior;

  void ShowView();
  void HideView();

  bool IsVisible() const { return m_visibility == VisibilityState::Visible; }
  bool IsHidden() const { return m_visibility == VisibilityState::NotVisible; }
  bool IsHiding() const { return m_visibility == VisibilityState::Hiding; }
  bool IsShowing() const { return m_visibility == VisibilityState::Showing; }
  VisibilityState Visibility() const { return m_visibility; }
  void Visibility(VisibilityState v) { m_visibility = v; }

  VisibilityState m_visibility = VisibilityState::Visible;
  bv::RoutineHandle m_showCoroutine, m_hideCoroutine;

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  // Where one running sequence stands.
  struct Run {
    double start = 0, total = 0, delay = 0, extra = 0;
    bool started = false;
    int generation = 0;
  };

  bv::Routine ShowSequence();
  bv::Routine HideSequence();
  // Steps 1 and 2 of a sequence: stop the kind's running animations, play the description.
  Run Begin(BBUIViewBehavior& behavior, bv::ui::anim::AnimationType fallbackKind, double extra,
            int generation);
  // One frame's pass: the started event when due; true once the sequence is over.
  bool Tick(BBUIViewBehavior& behavior, Run& run);
  bool CanStart(const BBUIViewBehavior& behavior) const;
  double Now() const;

  // Bumped when a sequence starts and when deactivation ends it, so a sequence whose
  // started handler deactivated the view knows it is over.
  int showGeneration_ = 0;
  int hideGeneration_ = 0;
};

}  // namespace brightvale
