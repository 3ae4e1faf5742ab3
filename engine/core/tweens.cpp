#include "engine/core/tweens.h"

namespace bv::tw {
namespace {

TweenManager& mgr(Object& o) { return o.world()->tweens(); }

template <class T>
T bind(Object& o, T t) {
  return t.setTarget(&o).setLink(o.lifeToken());
}

}  // namespace

Tween move(Object& o, Vec3 to, double d) {
  Transform* t = &o.transform();
  return bind(o, mgr(o).to([t] { return t->position(); }, [t](Vec3 v) { t->setPosition(v); }, to, d));
}

Tween moveLocal(Object& o, Vec3 to, double d) {
  Transform* t = &o.transform();
  return bind(o,
              mgr(o).to([t] { return t->localPosition(); }, [t](Vec3 v) { t->setLocalPosition(v); }, to, d));
}

Tween moveLocalX(Object& o, float to, double d) {
  Transform* t = &o.transform();
  return bind(o, mgr(o).to([t] { return t->localPosition().x; },
                           [t](float x) {
                             Vec3 p = t->localPosition();
                             p.x = x;
                             t->setLocalPosition(p);
                           },
                           to, d));
}

Tween moveLocalY(Object& o, float to, double d) {
  Transform* t = &o.transform();
  return bind(o, mgr(o).to([t] { return t->localPosition().y; },
                           [t](float y) {
                             Vec3 p = t->localPosition();
                             p.y = y;
                             t->setLocalPosition(p);
                           },
                           to, d));
}

Tween scale(Object& o, Vec3 to, double d) {
  Transform* t = &o.transform();
  return bind(o, mgr(o).to([t] { return t->localScale(); }, [t](Vec3 v) { t->setLocalScale(v); }, to, d));
}

Tween scale(Object& o, float to, double d) { return scale(o, Vec3{to, to, to}, d); }

Tween rotate(Object& o, float to, double d) {
  Transform* t = &o.transform();
  return bind(o,
              mgr(o).to([t] { return t->localRotation(); }, [t](float r) { t->setLocalRotation(r); }, to, d));
}

Tween punchPosition(Object& o, Vec3 punch, double d, int vibrato, float elasticity) {
  Transform* t = &o.transform();
  return bind(o, mgr(o).punch([t] { return t->localPosition(); }, [t](Vec3 v) { t->setLocalPosition(v); },
                              punch, d, vibrato, elasticity));
}

Tween punchScale(Object& o, Vec3 punch, double d, int vibrato, float elasticity) {
  Transform* t = &o.transform();
  return bind(o, mgr(o).punch([t] { return t->localScale(); }, [t](Vec3 v) { t->setLocalScale(v); }, punch, d,
                              vibrato, elasticity));
}

Tween punchRotation(Object& o, float punch, double d, int vibrato, float elasticity) {
  Transform* t = &o.transform();
  return bind(o, mgr(o).punch([t] { return t->localRotation(); }, [t](float r) { t->setLocalRotation(r); },
                              punch, d, vibrato, elasticity));
}

Tween value(Object& o, float from, float to, double d, std::function<void(float)> setter) {
  return bind(o, mgr(o).value(from, to, d, std::move(setter)));
}

Tween delayedCall(Object& o, double seconds, TweenCallback fn) {
  return bind(o, mgr(o).delayedCall(seconds, std::move(fn)));
}

// Linked but not keyed: kill(object) stops stand-alone tweens, not the sequences that move it.
Sequence sequence(Object& o) { return mgr(o).sequence().setLink(o.lifeToken()); }

int kill(Object& o, bool complete) { return o.world() ? mgr(o).kill(&o, complete) : 0; }

bool isTweening(Object& o) { return o.world() && mgr(o).isTweening(&o); }

}  // namespace bv::tw
