#include "engine/platform/stepped_platform.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"

namespace bv {

bool SteppedPlatform::pollEvents(World& world) {
  const bool open = inner_.pollEvents(world);
  if (!replayer_ || !replaying_) return open;
  if (replayer_->finished(world)) {
    replaying_ = false;
    if (quitAtEnd_) return false;
    log::info("Replay finished after frame ", world.clock().frame(), "; input is live again");
    return open;
  }
  world.system<InputSystem>().dropQueued();
  replayer_->feed(world);
  return open;
}

double SteppedPlatform::frameDt() {
  // Asked every frame so that a window's own timer does not see one long frame later.
  const double real = inner_.frameDt();
  return replayer_ && !replaying_ ? real : dt_;
}

}  // namespace bv
