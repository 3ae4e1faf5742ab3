#include "game/board/model/layout.h"

#include <algorithm>
#include <cmath>

namespace brightvale::model {

Layout Layout::fromFloors(const std::vector<LayoutFloor>& floors, bool tutorialTriple) {
  Layout out;
  out.floorCount_ = static_cast<int>(floors.size());
  int counter = 0;
  auto add = [&](int f, Cell c, int indexOnMap) {
    const LayoutFloor& lf = floors[static_cast<size_t>(f)];
    out.tiles_.push_back({f, c, kTileSize * (lf.offsetX + static_cast<float>(c.x)),
                          kTileSize * (lf.offsetY + static_cast<float>(c.y)), indexOnMap});
  };
  for (int f = 0; f < out.floorCount_; ++f) {
    std::vector<Cell> cells = floors[static_cast<size_t>(f)].cells;
    std::sort(cells.begin(), cells.end(), [](Cell a, Cell b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    for (Cell c : cells) add(f, c, ++counter);
  }
  out.dealtCount_ = out.size();
  if (tutorialTriple && out.floorCount_ > 0) {
    const int f = out.floorCount_ >= 2 ? 1 : out.floorCount_ - 1;
    const Cell cells[3] = {{0, 0}, {-1, 0}, {-2, 0}};
    for (int i = 0; i < 3; ++i) add(f, cells[i], 100 + i);
  }

  const size_t n = out.tiles_.size();
  out.coveredBy_.assign(n, {});
  out.covers_.assign(n, {});
  for (size_t a = 0; a < n; ++a)
    for (size_t b = 0; b < n; ++b) {
      const Tile &lo = out.tiles_[a], &hi = out.tiles_[b];
      if (hi.floor <= lo.floor) continue;
      if (std::fabs(hi.x - lo.x) < kCoverSize && std::fabs(hi.y - lo.y) < kCoverSize) {
        out.coveredBy_[a].push_back(static_cast<int>(b));
        out.covers_[b].push_back(static_cast<int>(a));
      }
    }
  return out;
}

Layout::Box Layout::bounds() const {
  if (tiles_.empty()) return {};
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  const float h = kTileSize / 2;
  for (const Tile& t : tiles_) {
    b.minX = std::min(b.minX, t.x - h);
    b.maxX = std::max(b.maxX, t.x + h);
    b.minY = std::min(b.minY, t.y - h);
    b.maxY = std::max(b.maxY, t.y + h);
  }
  return b;
}

}  // namespace brightvale::model
