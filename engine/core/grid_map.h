#pragma once
// A 2D grid map component: integer cell bounds and which cells hold a tile. The board
// reads one per floor; y grows upwards like the world.

#include <algorithm>
#include <vector>

#include "engine/core/component.h"

namespace bv {

struct CellBounds {
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // maxima exclusive
  int width() const { return xMax - xMin; }
  int height() const { return yMax - yMin; }
  bool contains(int x, int y) const { return x >= xMin && x < xMax && y >= yMin && y < yMax; }
};

class GridMap : public Behaviour<GridMap> {
 public:
  GridMap() = default;
  explicit GridMap(CellBounds bounds) { resize(bounds); }

  void resize(CellBounds bounds) {
    bounds_ = bounds;
    cells_.assign(static_cast<size_t>(std::max(0, bounds.width()) * std::max(0, bounds.height())), false);
  }
  const CellBounds& cellBounds() const { return bounds_; }
  bool hasTile(int x, int y) const { return bounds_.contains(x, y) && cells_[index(x, y)]; }
  void setTile(int x, int y, bool on) {
    if (bounds_.contains(x, y)) cells_[index(x, y)] = on;
  }
  int tileCount() const {
    int n = 0;
    for (bool c : cells_) n += c ? 1 : 0;
    return n;
  }

 private:
  size_t index(int x, int y) const {
    return static_cast<size_t>((y - bounds_.yMin) * bounds_.width() + (x - bounds_.xMin));
  }
  CellBounds bounds_{};
  std::vector<bool> cells_;
};

}  // namespace bv
