#pragma once
// The prototype's level assets: a tile template per picture type and the level template
// a layout turns into (root with LevelController, its floors of placeholders, the bar
// and the undo button). "Level/LevelN" loads assets/prototype/LevelN.json; a broken
// file is refused with one log line and loads as nothing.

#include <memory>

#include "engine/core/world.h"
#include "game/prototype/prototype_layout.h"

namespace brightvale::prototype {

// Level units per world unit: the 1080-wide design is 10.8 world units wide.
inline constexpr float kUnitsPerWorld = 100;
// Where the bar and the undo button sit in the level, below the board area.
inline constexpr float kBarY = -640;
inline constexpr float kUndoY = -848;

std::shared_ptr<bv::Object> MakeTileTemplate(bv::World& world, int tileType);
std::shared_ptr<bv::Object> BuildPrototypeLevel(bv::World& world, const LevelLayout& layout);
void RegisterPrototypeLevels(bv::World& world);

}  // namespace brightvale::prototype
