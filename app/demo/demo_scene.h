#pragma once
// "Demo": every ease as a moving sprite, the twenty tile pictures on their faces, the UI
// widgets and a frame-rate overlay. A visual check of the engine, not part of the game.

#include "engine/core/world.h"

namespace brightvale::demo {

void buildDemoScene(bv::World& world);

}  // namespace brightvale::demo
