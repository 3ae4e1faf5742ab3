#include "game/board/level_layout.h"

namespace brightvale::model {

std::vector<LayoutFloor> FloorsOf(const LevelLayoutData& level) {
  std::vector<LayoutFloor> out;
  for (const LevelFloor& f : level.floors) {
    LayoutFloor lf{f.offsetCells.x, f.offsetCells.y, {}};
    for (Vector2Int c : f.cells) lf.cells.push_back({c.x, c.y});
    out.push_back(std::move(lf));
  }
  return out;
}

Layout LayoutOf(const LevelLayoutData& level, int levelNumber) {
  return Layout::fromFloors(FloorsOf(level), levelNumber == 1);
}

}  // namespace brightvale::model
