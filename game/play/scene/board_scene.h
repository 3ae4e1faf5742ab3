#pragma once
// "Board": plays one level with the first form of the play controller, so the board can
// be tried by hand (--scene Board --level N) and driven by tests. The play scene will
// take its place.

#include "engine/core/world.h"

namespace brightvale {

struct BoardSceneOptions {
  int level = 1;
  // After a win or loss: load the next level (or the same one) this many seconds later;
  // negative stays on the result.
  double restartAfter = 2.0;
};

// Registers the scene "Board"; it starts on options.level and moves on by itself.
void RegisterBoardScene(bv::World& world, const BoardSceneOptions& options);

// World position of the slot bar, near the bottom of the portrait view.
inline constexpr float kSlotBarY = -7.4f;

}  // namespace brightvale
