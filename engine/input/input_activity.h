#pragma once
// When the player last did anything: a pointer, wheel or key event reaching the game, on
// the unscaled clock. Once nobody has touched anything for kAmbientRestSeconds, endless
// decorations (tweens marked setAmbient) come to rest and an idle screen stops changing,
// so it stops being drawn; the next event sets them going again in the same frame.

#include "engine/core/world.h"

namespace bv {

inline constexpr double kAmbientRestSeconds = 5.0;

class InputActivity final : public WorldSystem {
 public:
  explicit InputActivity(World& world) : world_(world) {}
  FramePhase phase() const override { return FramePhase::Input; }
  void step(World& world) override;

  // An event arrived this frame.
  void note();
  double idleSeconds() const { return world_.clock().unscaledTime() - last_; }

 private:
  World& world_;
  double last_ = 0;
};

}  // namespace bv
