#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/platform/quit_signals.h"

namespace bv {

long long runLoop(World& world, Platform& platform, long long maxFrames) {
  long long frames = 0;
  while (maxFrames < 0 || frames < maxFrames) {
    if (!platform.pollEvents(world) || world.quitRequested() || quitSignalled()) break;
    world.frame(platform.frameDt());
    platform.present(world);
    ++frames;
  }
  return frames;
}

}  // namespace bv
