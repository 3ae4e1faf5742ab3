#pragma once
// Entrance movements designers put on screen elements.
//
// ScaleTransision (the name is the scene data's): grows the element from 0 to 1 when it
//   becomes active (v += 5 x frame time each frame while v < 1 at the frame's start, so
//   about 0.2 s), and Disable() shrinks it back to 0 the same way, then deactivates it.
// AnimUIMove: when it becomes active, and on StartAnimation(): one frame later the element
//   jumps to posFrom, 0.1 s later it moves to posTo over timeMove seconds, linearly.
// Both run on game time.

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_ref.h"

namespace brightvale {

class ScaleTransision : public bv::Behaviour<ScaleTransision> {
 public:
  ScaleTransision() = default;
  // Copies take the settings, never the original's running routine.
  ScaleTransision(const ScaleTransision& o) : Behaviour(o), scaleOnEnable(o.scaleOnEnable) {}

  bool scaleOnEnable = true;

  void Disable();

 protected:
  void OnEnable() override;

 private:
  bv::Routine Grow();
  bv::Routine Shrink();
  void SetScale(float v);
  bv::RoutineHandle running_;
};

class AnimUIMove : public bv::Behaviour<AnimUIMove> {
 public:
  AnimUIMove() = default;
  AnimUIMove(const AnimUIMove& o)
      : Behaviour(o), posFrom(o.posFrom), posTo(o.posTo), timeMove(o.timeMove), rect(o.rect) {}

  bv::Vec2 posFrom{}, posTo{};
  float timeMove = 0.3f;
  bv::ui::Ref<bv::ui::RectTransform> rect;

  void StartAnimation();
  void remapReferences(const bv::CloneMap& map) override { rect.remap(map); }

 protected:
  void Awake() override;
  void OnEnable() override { StartAnimation(); }

 private:
  bv::Routine Play();
  bv::RoutineHandle running_;
  bv::Tween move_;
};

}  // namespace brightvale
