#pragma once
// A parsed level file as the board model sees it.

#include <vector>

#include "game/board/level_file.h"
#include "game/board/model/layout.h"

namespace brightvale::model {

std::vector<LayoutFloor> FloorsOf(const LevelLayoutData& level);
// With the tutorial triple when `levelNumber` is 1, as the board builds it.
Layout LayoutOf(const LevelLayoutData& level, int levelNumber);

}  // namespace brightvale::model
