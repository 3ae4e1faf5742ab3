#include "engine/input/input_activity.h"

namespace bv {

void InputActivity::step(World& world) {
  world.tweens().setAmbientResting(idleSeconds() >= kAmbientRestSeconds);
}

void InputActivity::note() {
  last_ = world_.clock().unscaledTime();
  world_.tweens().setAmbientResting(false);
}

}  // namespace bv
