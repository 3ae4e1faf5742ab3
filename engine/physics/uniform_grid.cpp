#include "engine/physics/uniform_grid.h"

#include <algorithm>
#include <cmath>

namespace bv {
namespace {

// Cell coordinates are clamped here so that far-away or huge bounds cannot overflow an int.
constexpr float kCoordLimit = 1073741824.0f;  // 2^30
// A proxy spanning more cells than this is cheaper to visit from every query than to bucket.
constexpr std::int64_t kMaxCellsPerProxy = 256;
// Cell edge relative to the median proxy extent. On the stacked board (bench_physics) one tile
// measures best when everything moves, 1.5 to 2 tiles within 5%, half or three tiles about 15% slower.
constexpr float kAutoCellFactor = 1.0f;
constexpr float kMinCell = 1e-6f, kMaxCell = 1e9f;
// Re-bucket everything on a re-choice only when the size really changed.
constexpr float kRechooseRatio = 1.5f;

std::uint64_t key(std::int32_t x, std::int32_t y) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

bool aabbTouchBranchless(const Aabb& p, const Aabb& q) {
  return (p.min.x <= q.max.x) & (q.min.x <= p.max.x) & (p.min.y <= q.max.y) & (q.min.y <= p.max.y);
}

}  // namespace

UniformGrid::UniformGrid(float cellSize) {
  if (std::isfinite(cellSize) && cellSize > 0) {
    auto_ = false;
    cell_ = std::clamp(cellSize, kMinCell, kMaxCell);
    inv_ = 1.0f / cell_;
  }
}

void UniformGrid::setCellSize(float size) {
  if (std::isfinite(size) && size > 0) {
    auto_ = false;
    cell_ = std::clamp(size, kMinCell, kMaxCell);
    inv_ = 1.0f / cell_;
    rebuild();
    return;
  }
  auto_ = true;
  chosen_ = false;
  liveAtChoice_ = 0;
  if (live_ > 0) maybeRechooseCellSize();
}

std::int32_t UniformGrid::coord(float v) const {
  float c = std::floor(v * inv_);
  if (!(c >= -kCoordLimit)) c = -kCoordLimit;  // also catches NaN
  if (c > kCoordLimit) c = kCoordLimit;
  return static_cast<std::int32_t>(c);
}

UniformGrid::Range UniformGrid::rangeOf(const Aabb& b) const {
  return {coord(b.min.x), coord(b.min.y), coord(b.max.x), coord(b.max.y)};
}

bool UniformGrid::tooLarge(const Range& r) {
  const std::int64_t w = std::int64_t{r.x1} - r.x0 + 1, h = std::int64_t{r.y1} - r.y0 + 1;
  return w <= 0 || h <= 0 || w * h > kMaxCellsPerProxy;
}

void UniformGrid::insert(std::uint32_t proxy, const Aabb& bounds) {
  if (proxy >= proxies_.size()) proxies_.resize(std::size_t{proxy} + 1);
  if (proxies_[proxy].live) {
    update(proxy, bounds);
    return;
  }
  Proxy& p = proxies_[proxy];
  p.live = true;
  p.bounds = bounds;
  ++live_;
  if (auto_ && (!chosen_ || live_ >= 2 * liveAtChoice_) && maybeRechooseCellSize()) return;  // bucketed it
  bucket(proxy, proxies_[proxy], bounds);
}

void UniformGrid::update(std::uint32_t proxy, const Aabb& bounds) {
  if (!contains(proxy)) return;
  Proxy& p = proxies_[proxy];
  p.bounds = bounds;
  const Range r = rangeOf(bounds);
  if (r == p.range) return;
  ++rebuckets_;
  if (p.oversize || tooLarge(r)) {
    unbucket(proxy, p);
    bucket(proxy, p, bounds);
    return;
  }
  // Only the cells that differ: a tile sliding by one column touches one column of cells. New cells
  // are joined before old ones are left, so a cell freed here cannot be handed out again in between.
  const Range old = p.range;
  const std::int32_t oldWidth = old.x1 - old.x0 + 1;
  scratchCells_.clear();
  for (std::int32_t y = r.y0; y <= r.y1; ++y)
    for (std::int32_t x = r.x0; x <= r.x1; ++x)
      scratchCells_.push_back(old.has(x, y)
                                  ? p.cells[static_cast<std::size_t>((y - old.y0) * oldWidth + (x - old.x0))]
                                  : addToCell(x, y, proxy));
  std::size_t i = 0;
  for (std::int32_t y = old.y0; y <= old.y1; ++y)
    for (std::int32_t x = old.x0; x <= old.x1; ++x, ++i)
      if (!r.has(x, y)) removeFromCell(x, y, p.cells[i], proxy);
  p.cells.swap(scratchCells_);
  p.range = r;
}

void UniformGrid::remove(std::uint32_t proxy) {
  if (!contains(proxy)) return;
  Proxy& p = proxies_[proxy];
  unbucket(proxy, p);
  p.live = false;
  p.oversize = false;
  p.range = Range{};
  --live_;
  // After a board is cleared, let the next one pick its own cell size as it fills in.
  if (auto_ && live_ < liveAtChoice_ / 4) liveAtChoice_ = live_;
}

void UniformGrid::bucket(std::uint32_t proxy, Proxy& p, const Aabb& bounds) {
  p.range = rangeOf(bounds);
  p.oversize = tooLarge(p.range);
  p.cells.clear();
  if (p.oversize) {
    oversize_.push_back(proxy);
    return;
  }
  for (std::int32_t y = p.range.y0; y <= p.range.y1; ++y)
    for (std::int32_t x = p.range.x0; x <= p.range.x1; ++x) p.cells.push_back(addToCell(x, y, proxy));
}

void UniformGrid::unbucket(std::uint32_t proxy, Proxy& p) {
  if (p.oversize) {
    const auto it = std::find(oversize_.begin(), oversize_.end(), proxy);
    if (it != oversize_.end()) {
      *it = oversize_.back();
      oversize_.pop_back();
    }
    return;
  }
  std::size_t i = 0;
  for (std::int32_t y = p.range.y0; y <= p.range.y1; ++y)
    for (std::int32_t x = p.range.x0; x <= p.range.x1; ++x) removeFromCell(x, y, p.cells[i++], proxy);
  p.cells.clear();
}

std::uint32_t UniformGrid::addToCell(std::int32_t x, std::int32_t y, std::uint32_t proxy) {
  const auto [it, inserted] = cellIndex_.try_emplace(key(x, y), 0);
  if (inserted) {
    if (freeCells_.empty()) {
      it->second = static_cast<std::uint32_t>(cells_.size());
      cells_.emplace_back();
      cellCoords_.emplace_back();
    } else {
      it->second = freeCells_.back();
      freeCells_.pop_back();
    }
    cellCoords_[it->second] = {x, y};
  }
  cells_[it->second].push_back(proxy);
  return it->second;
}

void UniformGrid::removeFromCell(std::int32_t x, std::int32_t y, std::uint32_t index, std::uint32_t proxy) {
  std::vector<std::uint32_t>& cell = cells_[index];
  const auto pos = std::find(cell.begin(), cell.end(), proxy);
  if (pos == cell.end()) return;
  *pos = cell.back();
  cell.pop_back();
  if (cell.empty()) {
    // Keep the vector's capacity for the next cell; drop the key so far-flown tiles leave no trail.
    freeCells_.push_back(index);
    cellIndex_.erase(key(x, y));
  }
}

bool UniformGrid::maybeRechooseCellSize() {
  std::vector<float> extents;
  extents.reserve(live_);
  for (const Proxy& p : proxies_) {
    if (!p.live) continue;
    const float e = std::max(p.bounds.max.x - p.bounds.min.x, p.bounds.max.y - p.bounds.min.y);
    if (std::isfinite(e) && e > 0) extents.push_back(e);
  }
  const bool first = !chosen_;
  chosen_ = true;
  liveAtChoice_ = live_;
  if (extents.empty()) return false;
  const auto mid = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
  std::nth_element(extents.begin(), mid, extents.end());
  const float size = std::clamp(*mid * kAutoCellFactor, kMinCell, kMaxCell);
  const float ratio = size > cell_ ? size / cell_ : cell_ / size;
  if (!first && ratio <= kRechooseRatio) return false;
  cell_ = size;
  inv_ = 1.0f / cell_;
  rebuild();
  return true;
}

void UniformGrid::rebuild() {
  for (std::vector<std::uint32_t>& cell : cells_) cell.clear();
  freeCells_.clear();
  for (std::uint32_t i = static_cast<std::uint32_t>(cells_.size()); i-- > 0;) freeCells_.push_back(i);
  cellIndex_.clear();
  oversize_.clear();
  for (std::uint32_t i = 0; i < proxies_.size(); ++i)
    if (proxies_[i].live) bucket(i, proxies_[i], proxies_[i].bounds);
}

std::span<const std::uint32_t> UniformGrid::neighbours(std::uint32_t proxy) {
  std::size_t n = 0;
  if (!contains(proxy)) return {};
  const Proxy& p = proxies_[proxy];
  auto room = [this](std::size_t needed) {
    if (found_.size() < needed) found_.resize(std::max(needed, 2 * found_.size()));
  };
  if (p.oversize) {
    room(proxies_.size());
    for (std::uint32_t i = 0; i < proxies_.size(); ++i)
      if (i != proxy && proxies_[i].live && aabbTouch(p.bounds, proxies_[i].bounds)) found_[n++] = i;
    return {found_.data(), n};
  }
  std::size_t i = 0;  // p.cells runs over the range row by row, like these loops
  for (std::int32_t y = p.range.y0; y <= p.range.y1; ++y) {
    for (std::int32_t x = p.range.x0; x <= p.range.x1; ++x) {
      const std::vector<std::uint32_t>& cell = cells_[p.cells[i++]];
      room(n + cell.size());
      // Branch-free: whether an entry is kept is unpredictable, and this loop is the step's hot spot.
      for (const std::uint32_t q : cell) {
        const Proxy& o = proxies_[q];
        found_[n] = q;
        n += (q != proxy) & (x == std::max(p.range.x0, o.range.x0)) &
             (y == std::max(p.range.y0, o.range.y0)) & aabbTouchBranchless(p.bounds, o.bounds);
      }
    }
  }
  room(n + oversize_.size());
  for (const std::uint32_t q : oversize_)
    if (aabbTouch(p.bounds, proxies_[q].bounds)) found_[n++] = q;
  return {found_.data(), n};
}

std::span<const std::pair<std::uint32_t, std::uint32_t>> UniformGrid::touchingPairs(
    std::span<const std::uint8_t> marked) {
  auto isMarked = [&](std::uint32_t q) -> unsigned { return q < marked.size() && marked[q] != 0; };
  std::size_t n = 0;
  auto room = [this](std::size_t needed) {
    if (pairs_.size() < needed) pairs_.resize(std::max(needed, 2 * pairs_.size()));
  };
  for (std::size_t c = 0; c < cells_.size(); ++c) {
    const std::vector<std::uint32_t>& cell = cells_[c];
    if (cell.size() < 2) continue;
    const auto [x, y] = cellCoords_[c];
    room(n + cell.size() * (cell.size() - 1) / 2);
    for (std::size_t i = 0; i + 1 < cell.size(); ++i) {
      const std::uint32_t a = cell[i];
      const Proxy& pa = proxies_[a];
      const unsigned markedA = isMarked(a);
      for (std::size_t j = i + 1; j < cell.size(); ++j) {
        const std::uint32_t b = cell[j];
        const Proxy& pb = proxies_[b];
        pairs_[n] = {a, b};
        n += (markedA | isMarked(b)) & (x == std::max(pa.range.x0, pb.range.x0)) &
             (y == std::max(pa.range.y0, pb.range.y0)) & aabbTouchBranchless(pa.bounds, pb.bounds);
      }
    }
  }
  for (const std::uint32_t o : oversize_) {
    room(n + proxies_.size());
    for (std::uint32_t q = 0; q < proxies_.size(); ++q) {
      const Proxy& pq = proxies_[q];
      // Two oversize proxies meet once, from the lower index.
      if (!pq.live || q == o || (pq.oversize && q < o)) continue;
      if ((isMarked(o) | isMarked(q)) && aabbTouch(proxies_[o].bounds, pq.bounds)) pairs_[n++] = {o, q};
    }
  }
  return {pairs_.data(), n};
}

void UniformGrid::overlapping(const Aabb& box, std::vector<std::uint32_t>& out) const {
  const Range r = rangeOf(box);
  if (tooLarge(r)) {
    for (std::uint32_t i = 0; i < proxies_.size(); ++i)
      if (proxies_[i].live && aabbTouch(box, proxies_[i].bounds)) out.push_back(i);
    return;
  }
  for (std::int32_t y = r.y0; y <= r.y1; ++y) {
    for (std::int32_t x = r.x0; x <= r.x1; ++x) {
      const auto it = cellIndex_.find(key(x, y));
      if (it == cellIndex_.end()) continue;
      for (const std::uint32_t q : cells_[it->second]) {
        const Proxy& other = proxies_[q];
        if (x == std::max(r.x0, other.range.x0) && y == std::max(r.y0, other.range.y0) &&
            aabbTouch(box, other.bounds))
          out.push_back(q);
      }
    }
  }
  for (const std::uint32_t q : oversize_)
    if (aabbTouch(box, proxies_[q].bounds)) out.push_back(q);
}

}  // namespace bv
