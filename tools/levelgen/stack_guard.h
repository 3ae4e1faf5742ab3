#pragma once
// Keeps a design readable while its floors are grown: a place on a floor is taken only if
// every covered tile below still shows a strip of its face where the board draws the
// floors apart (game/board/model/stack_visibility.h) and no more than kMaxTower tiles
// rest straight on top of one another (a spot taken again after a floor shifted half a
// cell starts a new tower).
//
// Places are kept on a half-cell grid: design cell (x, y) of a floor shifted (sx, sy)
// cells is half-cell (2 (x + sx), 2 (y + sy)).

#include <vector>

#include "game/board/model/stack_visibility.h"

namespace brightvale::levelgen {

inline constexpr int kMaxTower = 3;

class StackGuard {
 public:
  StackGuard(int cols, int rows, int floors);

  // Takes the place if the rules above allow it.
  bool tryPlace(int floor, float x, float y);
  void place(int floor, float x, float y);

 private:
  struct Spot {
    int hx, hy;
  };
  Spot spot(float x, float y) const;
  bool at(int f, int hx, int hy) const;
  // Whether the tile at (f, s) shows its strip with everything on higher floors, `extra`
  // (a place on floor `extraFloor`) included.
  bool shows(int f, Spot s, int extraFloor, Spot extra) const;

  int w_, h_, floors_;
  static constexpr int kPad = 6;
  std::vector<char> occ_;
};

}  // namespace brightvale::levelgen
