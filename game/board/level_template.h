#pragma once
// Turns a parsed level layout into the level template the play scene instantiates: the
// board controller with its grid maps, floor containers, slot bar and templates.
// "DM_Level/LevelN" loads assets/levels/DM_Level/LevelN.tmj (made by tools/levelgen).

#include <filesystem>
#include <memory>

#include "engine/core/world.h"
#include "game/board/level_file.h"

namespace brightvale {

// Slot bar backdrop size in world units: seven cells plus a rim.
inline constexpr float kSlotBarWidth = 8.9f;
inline constexpr float kSlotBarHeight = 1.7f;

std::shared_ptr<bv::Object> BuildLevelTemplate(bv::World& world, const LevelLayoutData& layout);

// Level files are looked up in `levelsDir`; bad ones are refused with one log line.
void RegisterLevelLoader(bv::World& world, std::filesystem::path levelsDir);

}  // namespace brightvale
