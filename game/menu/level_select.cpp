#include "game/menu/level_select.h"

namespace brightvale {

LevelCellLook DrawLevelCell(InfoLevel& info, int currentLevel, bool hackMode) {
  LevelCellLook look;
  if (info.level == currentLevel) {
    look.open = true;
    return look;
  }
  if (info.level < currentLevel || hackMode) {
    if (info.star > 2) info.star = 3;
    look.open = true;
    look.starsOn = info.star > 0 ? info.star : 0;
  }
  return look;
}

std::vector<LevelBlocker> StarBlockers::Current() {
  return provider ? provider() : std::vector<LevelBlocker>{};
}

int MissingStars(int level, const std::vector<LevelBlocker>& blockers, int totalStars) {
  for (const LevelBlocker& b : blockers)
    if (b.levelToBlock == level && totalStars < b.starNeed) return b.starNeed - totalStars;
  return 0;
}

}  // namespace brightvale
