#pragma once
// Plays animation descriptions on UI elements with the world's tweens.
//
// Every tween is keyed by the element and the kind it plays (UIElement::animationKey), is
// linked to the element's life (it dies silently with it), and runs on real time while
// the pack's ignore-time-scale setting is on (the default: the UI keeps moving while the
// game is paused), else on game time.
//
//   Show / Hide  per channel: enabled -> the property is put at its from-value at once and
//                tweened to its to-value after the start delay; disabled -> the property is
//                put back to its start value.
//   Punch        per enabled move / rotate / scale channel: the property is put back to its
//                start value, then shaken around it.
//   State        per enabled channel: from the start value to start value + by.
//
// A kind's running tweens on an element are stopped with stopAnimations, completing them
// (the properties jump to their end values) unless told otherwise.

#include "engine/core/world.h"
#include "engine/time/routine.h"
#include "engine/ui/anim/ui_animation.h"
#include "engine/ui/anim/ui_element.h"

namespace bv::ui::anim {

// The pack's global setting (a designer switch shared by every screen, as the pack's
// users expect): waits and tweens of the pack run on real time while it is on.
struct AnimatorSettings {
  static inline bool ignoreTimeScale = true;
};

struct ChannelValues {
  Vec3 moveFrom, moveTo;
  float rotateFrom, rotateTo;
  Vec3 scaleFrom, scaleTo;
  float fadeFrom, fadeTo;
};

// The absolute from- and to-values of a show or hide description for this element.
ChannelValues showHideValues(const UIElement& element, const UIAnimation& a);
// The offset (in the element's parent space) that takes it from its start position just
// past that edge of its canvas; zero outside a canvas.
Vec3 directionOffset(const UIElement& element, MoveDirection direction);

void playShowHide(UIElement& element, const UIAnimation& a);
void playPunch(UIElement& element, const UIAnimation& a);
void playState(UIElement& element, const UIAnimation& a);
// By the description's kind.
void play(UIElement& element, const UIAnimation& a);

// Returns how many tweens it ended.
int stopAnimations(UIElement& element, AnimationType type, bool complete = true);
bool isAnimating(const UIElement& element, AnimationType type);

// The pack's persistent sequence runner: a routine that belongs to no component, so it
// keeps running while the element that started it is inactive. It must hold weak tokens,
// never bare pointers it dereferences later.
RoutineHandle runPersistent(World& world, Routine routine);

// A wait of the pack: real or game time by the setting. A routine awaits it as
// co_await packWait(seconds).
Routine packWait(double seconds);

}  // namespace bv::ui::anim
