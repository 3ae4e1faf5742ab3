#pragma once
// Tween shortcuts for objects: each tween is keyed by its object (so kill(object)
// stops every stand-alone tween of it) and linked to the object's life, so it dies
// silently when the object is freed.

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace bv::tw {

Tween move(Object& o, Vec3 worldTo, double duration);
Tween moveLocal(Object& o, Vec3 to, double duration);
Tween moveLocalX(Object& o, float to, double duration);
Tween moveLocalY(Object& o, float to, double duration);
Tween scale(Object& o, Vec3 to, double duration);
Tween scale(Object& o, float uniformTo, double duration);
// Local rotation about the depth axis, in degrees.
Tween rotate(Object& o, float toDegrees, double duration);
Tween punchPosition(Object& o, Vec3 punch, double duration, int vibrato = 10, float elasticity = 1);
Tween punchScale(Object& o, Vec3 punch, double duration, int vibrato = 10, float elasticity = 1);
Tween punchRotation(Object& o, float punchDegrees, double duration, int vibrato = 10, float elasticity = 1);
// A value tween or delayed call that dies with the object.
Tween value(Object& o, float from, float to, double duration, std::function<void(float)> setter);
Tween delayedCall(Object& o, double seconds, TweenCallback fn);
// Dies with the object; not stopped by kill(object).
Sequence sequence(Object& o);

// Stops every stand-alone tween keyed by the object; returns how many.
int kill(Object& o, bool complete = false);
bool isTweening(Object& o);

}  // namespace bv::tw
