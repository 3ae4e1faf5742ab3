#include "engine/ui/anim/ui_animator.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace bv::ui::anim {
namespace {

TweenManager& tweensOf(UIElement& e) { return e.elementObject().world()->tweens(); }

// Every tween of the pack: keyed by element and kind, dead with the element, on the
// pack's clock, with the channel's timing.
template <class C>
void finish(UIElement& e, AnimationType type, Tween t, const C& channel) {
  t.setTarget(e.animationKey(type))
      .setLink(e.elementToken())
      .setUpdate(AnimatorSettings::ignoreTimeScale)
      .setDelay(channel.startDelay)
      .setEase(channel.ease);
}

Tween tweenPosition(UIElement& e, Vec3 to, double d) {
  UIElement* p = &e;
  return tweensOf(e).to([p] { return p->position(); }, [p](Vec3 v) { p->setPosition(v); }, to, d);
}
Tween tweenRotation(UIElement& e, float to, double d) {
  UIElement* p = &e;
  return tweensOf(e).to([p] { return p->rotation(); }, [p](float v) { p->setRotation(v); }, to, d);
}
Tween tweenScale(UIElement& e, Vec3 to, double d) {
  UIElement* p = &e;
  return tweensOf(e).to([p] { return p->scale(); }, [p](Vec3 v) { p->setScale(v); }, to, d);
}
Tween tweenAlpha(UIElement& e, float to, double d) {
  UIElement* p = &e;
  return tweensOf(e).to([p] { return p->alpha(); }, [p](float v) { p->setAlpha(v); }, to, d);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

bool live(const UIElement& e) { return e.elementObject().world() != nullptr; }

}  // namespace

Vec3 directionOffset(const UIElement& e, MoveDirection direction) {
  if (direction == MoveDirection::None) return {};
  Object& o = e.elementObject();
  auto* rt = o.getComponent<RectTransform>();
  Canvas* canvas = canvasOf(o);
  auto* canvasRect = canvas ? canvas->getComponent<RectTransform>() : nullptr;
  if (!rt || !canvasRect) return {};

  // The element's bounds as they are at its start position, in canvas space.
  const Vec3 parentScale = o.parent() ? o.parent()->transform().lossyScale() : Vec3::one();
  const float sx = parentScale.x != 0 ? parentScale.x : 1, sy = parentScale.y != 0 ? parentScale.y : 1;
  const Vec3 shift = e.startValues().position - e.position();
  Rect b = rt->worldBounds();
  b.x += shift.x * sx;
  b.y += shift.y * sy;
  const Rect c = canvasRect->worldBounds();

  Vec2 d{};
  switch (direction) {
    case MoveDirection::Left:
      d.x = c.xMin() - b.xMax();
      break;
    case MoveDirection::Right:
      d.x = c.xMax() - b.xMin();
      break;
    case MoveDirection::Top:
      d.y = c.yMax() - b.yMin();
      break;
    case MoveDirection::Bottom:
      d.y = c.yMin() - b.yMax();
      break;
    case MoveDirection::None:
      break;
  }
  return {d.x / sx, d.y / sy, 0};
}

ChannelValues showHideValues(const UIElement& e, const UIAnimation& a) {
  const StartValues& s = e.startValues();
  const Vec3 moveFrom =
      a.move.fromDirection != MoveDirection::None ? directionOffset(e, a.move.fromDirection) : a.move.from;
  const Vec3 moveTo =
      a.move.toDirection != MoveDirection::None ? directionOffset(e, a.move.toDirection) : a.move.to;
  return {s.position + moveFrom,          s.position + moveTo,          s.rotation + a.rotate.from,
          s.rotation + a.rotate.to,       s.scale.scaled(a.scale.from), s.scale.scaled(a.scale.to),
          clamp01(s.alpha * a.fade.from), clamp01(s.alpha * a.fade.to)};
}

void playShowHide(UIElement& e, const UIAnimation& a) {
  if (!live(e)) return;
  const ChannelValues v = showHideValues(e, a);
  const AnimationType k = a.type;
  if (a.move.enabled) {
    e.setPosition(v.moveFrom);
    finish(e, k, tweenPosition(e, v.moveTo, a.move.duration), a.move);
  } else {
    e.resetPosition();
  }
  if (a.rotate.enabled) {
    e.setRotation(v.rotateFrom);
    finish(e, k, tweenRotation(e, v.rotateTo, a.rotate.duration), a.rotate);
  } else {
    e.resetRotation();
  }
  if (a.scale.enabled) {
    e.setScale(v.scaleFrom);
    finish(e, k, tweenScale(e, v.scaleTo, a.scale.duration), a.scale);
  } else {
    e.resetScale();
  }
  if (a.fade.enabled) {
    e.setAlpha(v.fadeFrom);
    finish(e, k, tweenAlpha(e, v.fadeTo, a.fade.duration), a.fade);
  } else {
    e.resetAlpha();
  }
}

void playPunch(UIElement& e, const UIAnimation& a) {
  if (!live(e)) return;
  UIElement* p = &e;
  TweenManager& tm = tweensOf(e);
  constexpr AnimationType k = AnimationType::Punch;
  if (a.move.enabled) {
    e.resetPosition();
    finish(e, k,
           tm.punch([p] { return p->position(); }, [p](Vec3 v) { p->setPosition(v); }, a.move.punch,
                    a.move.duration, a.move.vibrato, a.move.elasticity),
           a.move);
  }
  if (a.rotate.enabled) {
    e.resetRotation();
    finish(e, k,
           tm.punch([p] { return p->rotation(); }, [p](float v) { p->setRotation(v); }, a.rotate.punch,
                    a.rotate.duration, a.rotate.vibrato, a.rotate.elasticity),
           a.rotate);
  }
  if (a.scale.enabled) {
    e.resetScale();
    finish(e, k,
           tm.punch([p] { return p->scale(); }, [p](Vec3 v) { p->setScale(v); }, a.scale.punch,
                    a.scale.duration, a.scale.vibrato, a.scale.elasticity),
           a.scale);
  }
}

void playState(UIElement& e, const UIAnimation& a) {
  if (!live(e)) return;
  const StartValues& s = e.startValues();
  constexpr AnimationType k = AnimationType::State;
  if (a.move.enabled) {
    e.resetPosition();
    finish(e, k, tweenPosition(e, s.position + a.move.by, a.move.duration), a.move);
  }
  if (a.rotate.enabled) {
    e.resetRotation();
    finish(e, k, tweenRotation(e, s.rotation + a.rotate.by, a.rotate.duration), a.rotate);
  }
  if (a.scale.enabled) {
    e.resetScale();
    finish(e, k, tweenScale(e, s.scale + a.scale.by, a.scale.duration), a.scale);
  }
  if (a.fade.enabled) {
    e.resetAlpha();
    finish(e, k, tweenAlpha(e, clamp01(s.alpha + a.fade.by), a.fade.duration), a.fade);
  }
}

void play(UIElement& e, const UIAnimation& a) {
  switch (a.type) {
    case AnimationType::Show:
    case AnimationType::Hide:
      playShowHide(e, a);
      break;
    case AnimationType::Punch:
      playPunch(e, a);
      break;
    case AnimationType::State:
      playState(e, a);
      break;
  }
}

int stopAnimations(UIElement& e, AnimationType type, bool complete) {
  if (!live(e)) return 0;
  return tweensOf(e).kill(e.animationKey(type), complete);
}

bool isAnimating(const UIElement& e, AnimationType type) {
  World* w = e.elementObject().world();
  return w && w->tweens().isTweening(e.animationKey(type));
}

namespace {
// The runner's owner key: only compared, never dereferenced.
const char kPersistentRunner = 0;
}  // namespace

RoutineHandle runPersistent(World& world, Routine routine) {
  return world.routines().start(std::move(routine), &kPersistentRunner);
}

Routine packWait(double seconds) {
  if (AnimatorSettings::ignoreTimeScale)
    co_await WaitSecondsRealtime{seconds};
  else
    co_await WaitSeconds{seconds};
}

}  // namespace bv::ui::anim
