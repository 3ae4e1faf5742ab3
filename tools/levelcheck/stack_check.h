#pragma once
// The drawn-stack check of a level: every covered tile must show a strip of its face
// where the board draws the floors apart (see game/board/model/stack_visibility.h).

#include <string>
#include <vector>

#include "game/board/level_file.h"

namespace brightvale {

// One line per hidden tile (at most a few, then a count), empty when all show.
std::vector<std::string> CheckStackVisibility(const LevelLayoutData& layout, int levelNumber);

}  // namespace brightvale
