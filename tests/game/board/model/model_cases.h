#pragma once
// Hand-made layouts for the board model's tests, and a brute-force oracle that knows only
// PlayState's rules (no pruning), to check the solver against.

#include <ostream>
#include <string>
#include <vector>

#include "game/board/model/layout.h"
#include "game/board/model/play_state.h"
#include "game/board/model/solver.h"

namespace brightvale::model {
inline void PrintTo(Verdict v, std::ostream* os) { *os << VerdictName(v); }
}  // namespace brightvale::model

namespace brightvale::model::test {

// A floor as rows, top row first: a letter is a tile of kind 1 + (letter - 'A'), '.' is
// empty. Cells are numbered as the level files number them; (dx, dy) shifts the floor.
struct Floor {
  std::vector<std::string> rows;
  float dx = 0, dy = 0;
};

struct Deal {
  Layout layout;
  std::vector<int> kinds;
};

Deal Make(const std::vector<Floor>& floors);

// Columns of tiles stacked exactly on top of each other, two cells apart; each string
// lists one column's kinds from the top down.
Deal Stacks(const std::vector<std::string>& columns);

// Exhaustive search over PlayState: whether the position can be won, and (optionally) how
// many distinct tap sequences win. Only for tiny layouts.
struct OracleAnswer {
  bool winnable = false;
  long long winningOrders = 0;
};
OracleAnswer Oracle(const PlayState& s, bool countOrders = false);

// Replays taps; true when every tap is accepted and the last one wins.
bool ReplayWins(const Deal& d, const std::vector<int>& taps);

}  // namespace brightvale::model::test
