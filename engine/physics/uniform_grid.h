#pragma once
// Uniform-grid broadphase over axis-aligned bounds.
//
// Requirements: cheap when few proxies move (a handful of flying tiles per frame), candidate pairs
// without duplicates, unbounded world, no blow-up on absurd bounds.
// Algorithm: a proxy is bucketed into every cell its bounds touch (inclusive, so bounds that only
// touch still meet in a cell). Moving a proxy re-buckets it only when its cell range changes. A
// neighbour query walks the proxy's cells and reports another proxy only in the first cell the two
// ranges share (the one at the maximum of both lower corners), which makes every pair unique
// without a hash set; a pair sweep applies the same rule to the pairs inside each cell. Proxies
// whose bounds span too many cells live in an oversize list that every query visits instead.
// Data: proxies indexed by the caller's small integer (a storage slot), each remembering the cells
// it sits in; cells are recycled vectors of proxies, found by packed coordinates through a hash map
// only when a proxy joins or leaves them.
// Cell size: fixed when given, otherwise chosen from the median proxy size, re-chosen whenever the
// population has doubled since the last choice (a full re-bucket, amortised O(1) per insert).

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/world_shape.h"

namespace bv {

class UniformGrid {
 public:
  // 0 picks the cell size from the proxies. A bad value also falls back to that.
  explicit UniformGrid(float cellSize = 0);

  void setCellSize(float size);
  float cellSize() const { return cell_; }
  bool autoCellSize() const { return auto_; }

  void insert(std::uint32_t proxy, const Aabb& bounds);
  void update(std::uint32_t proxy, const Aabb& bounds);
  void remove(std::uint32_t proxy);
  bool contains(std::uint32_t proxy) const { return proxy < proxies_.size() && proxies_[proxy].live; }
  std::size_t size() const { return live_; }

  // Every other proxy whose bounds touch those of `proxy` (inclusive), each once. The view is valid
  // until the next call.
  std::span<const std::uint32_t> neighbours(std::uint32_t proxy);
  // Every pair of proxies whose bounds touch, each once, with at least one of the two marked
  // (marked[proxy] != 0). One sweep over the cells: cheaper than a query per proxy once a good
  // share of them is marked. The view is valid until the next call.
  std::span<const std::pair<std::uint32_t, std::uint32_t>> touchingPairs(
      std::span<const std::uint8_t> marked);

  // Appends every proxy whose bounds touch the box (inclusive), each once.
  void overlapping(const Aabb& box, std::vector<std::uint32_t>& out) const;

  // For tests and benchmarks: how many times a proxy was taken out of its cells and put back.
  std::size_t rebuckets() const { return rebuckets_; }

 private:
  struct Range {
    std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool operator==(const Range&) const = default;
    bool has(std::int32_t x, std::int32_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  };
  struct Proxy {
    Aabb bounds;
    Range range;
    bool live = false;
    bool oversize = false;
    std::vector<std::uint32_t> cells;  // indices into cells_, row by row over range: no hashing to visit
  };
  struct KeyHash {
    std::size_t operator()(std::uint64_t k) const {
      return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> 17);
    }
  };

  std::int32_t coord(float v) const;
  Range rangeOf(const Aabb& b) const;
  static bool tooLarge(const Range& r);
  void bucket(std::uint32_t proxy, Proxy& p, const Aabb& bounds);
  void unbucket(std::uint32_t proxy, Proxy& p);
  std::uint32_t addToCell(std::int32_t x, std::int32_t y, std::uint32_t proxy);  // returns the cell index
  void removeFromCell(std::int32_t x, std::int32_t y, std::uint32_t index, std::uint32_t proxy);
  bool maybeRechooseCellSize();  // true when it re-bucketed everything
  void rebuild();

  float cell_ = 1;
  float inv_ = 1;
  bool auto_ = true;
  bool chosen_ = false;
  std::size_t liveAtChoice_ = 0;
  std::size_t live_ = 0;
  std::size_t rebuckets_ = 0;
  std::vector<Proxy> proxies_;
  std::vector<std::uint32_t> oversize_;
  std::unordered_map<std::uint64_t, std::uint32_t, KeyHash> cellIndex_;
  std::vector<std::vector<std::uint32_t>> cells_;
  std::vector<std::pair<std::int32_t, std::int32_t>> cellCoords_;  // of each entry of cells_
  std::vector<std::uint32_t> freeCells_;
  std::vector<std::uint32_t> scratchCells_;
  std::vector<std::uint32_t> found_;  // only grows, so the hot loop never clears memory
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs_;  // the same
};

}  // namespace bv
