#pragma once
// Reduced motion: effects that shake, swing, pulse or burst ask IsReducedMotion() when they
// start and, for a player who asked for less motion, play FadeLoop (or nothing) instead.
// Only the look changes: every wait and every rule's timing stays the same.

#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace brightvale {

// The player's option (Config::isReducedMotion, stored by Config::SetReducedMotion).
bool IsReducedMotion();
// Sets the option for this run only, without storing it (tests, demos).
void SetReducedMotion(bool on);

// Fades the object's picture (a UI graphic or a sprite) from full opacity to `low` and
// back, `half` seconds each way, `loops` halves (for ever by default; 2 is one round trip,
// for a sequence that loops itself): what a pulse or a swing becomes. An object with
// neither shows no change.
bv::Tween FadeLoop(bv::Object& o, float low = 0.6f, double half = 0.9, int loops = bv::kInfiniteLoops);

}  // namespace brightvale
