#pragma once
// Small in-memory Tiled maps for tests, in the board's level format.

#include <string>
#include <vector>

namespace brightvale::test {

// A floor as rows of '#' (tile) and '.' (empty), top row first, with its offset in cells.
struct FloorSpec {
  std::vector<std::string> rows;
  float dx = 0, dy = 0;
};

std::string MakeLevelJson(const std::vector<FloorSpec>& floors, const std::string& kinds);

}  // namespace brightvale::test
