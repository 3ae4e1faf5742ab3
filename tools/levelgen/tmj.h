#pragma once
// Level designs as Tiled JSON maps in the board's format (see game/board/level_file.h):
// one tile layer per floor, the floors' half-cell shifts as layer offsets, the map
// properties "kinds", "timeA" and "stars", and, for designers, "shape", "mood" and
// "rules". Output is byte-for-byte stable for a design.

#include <string>

#include "tools/levelgen/level_design.h"

namespace brightvale::levelgen {

inline constexpr int kCellPixels = 120;

std::string WriteTmj(const LevelDesign& design);

}  // namespace brightvale::levelgen
