#pragma once
// The geometry of a level as the board builds it, without engine objects: every tile's
// floor, cell and world position, and the cover relation between tiles.
//
// Positions: a tile of floor f at cell (x, y) rests at 1.2 * (offset_f + (x, y)) world
// units, offset_f being the floor container's shift in cells (the layout file's layer
// offsets with the map centring, see game/board/level_file.h).
// Cover: a tile is covered while any tile of a higher floor whose 1.18-unit cover square
// overlaps its own is still on the board, i.e. the centres are less than 1.18 units apart
// in both axes (less than a cell, so half-cell shifts overlap and neighbours do not).
// Order: tiles are numbered exactly as the board creates them: floor by floor, bottom row
// first, left to right; the level-1 tutorial triple comes last.

#include <span>
#include <vector>

namespace brightvale::model {

struct Cell {
  int x = 0, y = 0;
  bool operator==(const Cell&) const = default;
};

struct LayoutFloor {
  float offsetX = 0, offsetY = 0;  // the floor's shift, in cells (y up)
  std::vector<Cell> cells;         // cells holding a tile, any order
};

struct Tile {
  int floor = 0;
  Cell cell;
  float x = 0, y = 0;  // resting centre, world units
  int indexOnMap = 0;  // reading-order number from 1; 100, 101, 102 for the tutorial triple
};

class Layout {
 public:
  static constexpr float kTileSize = 1.2f;
  static constexpr float kCoverSize = 1.18f;

  Layout() = default;
  // `tutorialTriple` adds what the board adds on level 1: three tiles on floor 1 (the top
  // floor of a one-floor layout) at cells (0, 0), (-1, 0), (-2, 0).
  static Layout fromFloors(const std::vector<LayoutFloor>& floors, bool tutorialTriple = false);

  int size() const { return static_cast<int>(tiles_.size()); }
  const Tile& tile(int i) const { return tiles_[static_cast<size_t>(i)]; }
  const std::vector<Tile>& tiles() const { return tiles_; }
  int floorCount() const { return floorCount_; }
  // Tiles dealt from the layout's cells, i.e. without the tutorial triple.
  int dealtCount() const { return dealtCount_; }

  // Higher-floor tiles overlapping tile i: it is covered while any of them is on the board.
  std::span<const int> coveredBy(int i) const { return span(coveredBy_, i); }
  // Lower-floor tiles that tile i overlaps.
  std::span<const int> covers(int i) const { return span(covers_, i); }

  // Bounding box of all tiles' faces (1.2 units each), world units.
  struct Box {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
  };
  Box bounds() const;

 private:
  static std::span<const int> span(const std::vector<std::vector<int>>& v, int i) {
    return v[static_cast<size_t>(i)];
  }

  std::vector<Tile> tiles_;
  std::vector<std::vector<int>> coveredBy_, covers_;
  int floorCount_ = 0;
  int dealtCount_ = 0;
};

}  // namespace brightvale::model
