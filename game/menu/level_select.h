#pragma once
// The rules of the level list, apart from any screen: how a cell looks for the player's
// progress, and which star blocker (if any) holds a level back.
//
// A level below the current one is played: open, with its best stars (a stored value
// above 3 is drawn, and rewritten in the record, as 3). The current level is open without
// stars. Later levels are locked, unless tester mode is on, when they draw as played.
// Blockers come from the remote configuration; until it delivers some the provider is
// empty and no level is held back.

#include <functional>
#include <vector>

namespace brightvale {

struct InfoLevel {
  int level = 1;
  int star = 0;
};

struct LevelCellLook {
  bool open = false;
  int starsOn = 0;  // how many of the three marks show the earned star
};

// May rewrite info.star (clamped to 3) as the cell does.
LevelCellLook DrawLevelCell(InfoLevel& info, int currentLevel, bool hackMode);

// A level that needs a number of stars in total before it can be played.
struct LevelBlocker {
  int levelToBlock = 0;
  int starNeed = 0;
};

// The blockers in force now. The backend client sets `provider` when it lands.
struct StarBlockers {
  static inline std::function<std::vector<LevelBlocker>()> provider;
  static std::vector<LevelBlocker> Current();
};

// The stars still missing to play `level` (the first blocker on it that holds), 0 when free.
int MissingStars(int level, const std::vector<LevelBlocker>& blockers, int totalStars);

}  // namespace brightvale
