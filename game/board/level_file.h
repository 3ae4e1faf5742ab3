#pragma once
// Level layouts as Tiled JSON maps (.tmj), one tile layer per floor (floor 0 first).
//
// Cells: column c and row r (row 0 at the top) of a layer w x h become the board cell
// (c - w/2, (h - 1 - r) - h/2) with integer division, so y grows upwards and the middle
// cell is near (0, 0). The floor container then puts every cell where the editor shows
// it, relative to the map's centre: layer offsets (offsetx / offsety in pixels) give the
// half-cell steps between floors.
// Map properties: "kinds" (picture kind numbers, "1,2,3"), optional "timeA" (seconds)
// and "stars" (four score thresholds, "0,25,50,75").

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/grid_map.h"
#include "game/board/item_tile.h"
#include "game/config/config.h"

namespace brightvale {

// As many floors as there are "FloorN" sorting layers.
inline constexpr int kMaxFloors = 8;

struct LevelFloor {
  std::string name;
  bv::CellBounds bounds;          // board cells, maxima exclusive
  std::vector<Vector2Int> cells;  // cells that hold a tile
  bv::Vec2 offsetCells{};         // the floor's shift, in cells (y up), centring included
};

struct LevelLayoutData {
  std::string source;  // what log lines name: the resource path or file
  std::vector<LevelFloor> floors;
  std::vector<int> kinds;
  ConfigLevelGame config;

  int cellCount() const;
};

struct LevelParse {
  std::optional<LevelLayoutData> layout;
  std::string error;  // one line naming the source and the fault
};

LevelParse ParseLevelJson(std::string_view text, const std::string& source);
LevelParse ParseLevelFile(const std::filesystem::path& file, const std::string& source);

// Faults that make a parsed layout unfit to ship (the board itself copes with them):
// a cell count that is not a multiple of three, a level 1 without the floor its
// tutorial tiles go on. Empty when the level is fine.
std::vector<std::string> CheckLevelLayout(const LevelLayoutData& layout, int levelNumber);

// "DM_Level/Level12" -> 12; 0 when the path is not a level path.
int LevelNumberFromPath(std::string_view path);

}  // namespace brightvale
