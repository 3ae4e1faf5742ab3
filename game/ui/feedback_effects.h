#pragma once
// Short effects that answer the player: a wobble for a refused tap, a flash, sparkles at a
// triple, confetti for a cleared board and a pulse on a star about to be lost. They are
// plain sprites and tweens bound to the objects they touch, so they die with them and never
// hold up the rules' own timings; with reduced motion on, each moves nothing and fades instead.
// Nothing here draws on the shared random generator: the spread comes from the piece's index.

#include "engine/base/math.h"
#include "engine/core/object.h"

namespace brightvale::fx {

// World layer and order the bursts draw on: above the board, the bar and the tutorial dimmer.
inline constexpr const char* kBurstLayer = "TutHover";
inline constexpr int kBurstOrder = 900;

// A quick side-to-side wobble of `o` (about 0.25 s); with reduced motion a dip in opacity.
void Shake(bv::Object& o);
// Tints every sprite under `o` towards `tint` and back, once, over `seconds`.
void Flash(bv::Object& o, bv::Color tint, double seconds);
// Sparkles bursting out from the world point `at` for 0.45 s, `radius` world units wide
// at the parent's scale; children of `parent`.
void Sparkles(bv::Object& parent, bv::Vec3 at, float radius);
// A party-popper burst of confetti from the world point `at`: up and out, then falling,
// about 1.1 s; children of `parent`.
void Confetti(bv::Object& parent, bv::Vec3 at, float spread);
// Starts or stops a pulse of the UI element `o` (a grow and shrink; a fade with reduced
// motion). Stopping puts its scale and colour back.
void Pulse(bv::Object& o, bool on);

}  // namespace brightvale::fx
