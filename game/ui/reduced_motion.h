#pragma once
// Whether the player asked for reduced motion: shakes, bursts, confetti and pulses then give
// way to plain fades. Off by default; every effect asks here when it starts.

namespace brightvale {

bool IsReducedMotion();
void SetReducedMotion(bool on);

}  // namespace brightvale
