#pragma once
// "UIDemo": the animated views with each preset showing and hiding in turn (each card
// names its presets and shows its visibility), the animated buttons with their click
// feedback, the looping icon effects, both countdowns, and the 9:16 design fitted to the
// window: the canvas scaler, the camera fitting its width (a strip of world tiles) and the
// background covering the margins, with the design area outlined. A visual check of the
// UI toolkit, not part of the game.
//
// Needs the preset loader on the world's resources (bv::ui::anim::registerPresetLoader).

#include "engine/core/world.h"

namespace brightvale::demo {

void buildUIDemoScene(bv::World& world);

}  // namespace brightvale::demo
