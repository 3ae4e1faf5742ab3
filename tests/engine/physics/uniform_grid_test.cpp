// The grid on its own: what it re-buckets, how it sizes itself, and proxies too big for cells.

#include "engine/physics/uniform_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <span>
#include <vector>

namespace bv {
namespace {

Aabb box(float x, float y, float w, float h) { return {{x, y}, {x + w, y + h}}; }

std::vector<std::uint32_t> sorted(std::span<const std::uint32_t> s) {
  std::vector<std::uint32_t> v(s.begin(), s.end());
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<std::uint32_t> around(const UniformGrid& grid, Vec2 p) {
  std::vector<std::uint32_t> out;
  grid.overlapping({p, p}, out);
  return sorted(out);
}

using Ids = std::vector<std::uint32_t>;

TEST(UniformGrid, MovesInsideTheCoveredCellsAreNotRebucketed) {
  UniformGrid grid(1.0f);
  grid.insert(0, box(0.1f, 0.1f, 0.5f, 0.5f));
  grid.insert(1, box(3.2f, 0.2f, 0.5f, 0.5f));
  for (int i = 0; i < 10; ++i) grid.update(0, box(0.1f + 0.03f * i, 0.1f, 0.5f, 0.5f));
  EXPECT_EQ(grid.rebuckets(), 0u);
  grid.update(0, box(3.1f, 0.1f, 0.5f, 0.5f));
  EXPECT_EQ(grid.rebuckets(), 1u);
  EXPECT_EQ(sorted(grid.neighbours(0)), Ids{1});
  EXPECT_EQ(around(grid, {0.3f, 0.3f}), Ids{});  // the old cell no longer lists it
  EXPECT_EQ(around(grid, {3.3f, 0.3f}), (Ids{0, 1}));
}

TEST(UniformGrid, NeighboursAreListedOnceEvenWhenSharingManyCells) {
  UniformGrid grid(1.0f);
  grid.insert(0, box(0, 0, 3.5f, 3.5f));  // 4x4 cells
  grid.insert(1, box(0.5f, 0.5f, 2.5f, 2.5f));
  grid.insert(2, box(3.5f, 3.5f, 0.05f, 0.05f));  // touches corner to corner
  grid.insert(3, box(3.6f, 0, 1, 1));             // shares cells, not bounds
  grid.insert(4, box(9, 9, 1, 1));
  EXPECT_EQ(sorted(grid.neighbours(0)), (Ids{1, 2}));
  EXPECT_EQ(sorted(grid.neighbours(2)), (Ids{0}));
}

TEST(UniformGrid, OversizeProxiesMeetEveryone) {
  UniformGrid grid(0.1f);
  grid.insert(0, box(-50, -50, 100, 100));  // far more cells than is worth bucketing
  grid.insert(1, box(20, 20, 0.05f, 0.05f));
  grid.insert(2, box(-30, 10, 0.05f, 0.05f));
  EXPECT_EQ(sorted(grid.neighbours(1)), Ids{0});
  EXPECT_EQ(sorted(grid.neighbours(0)), (Ids{1, 2}));
  EXPECT_EQ(around(grid, {-29.99f, 10.01f}), (Ids{0, 2}));
  grid.update(0, box(0, 0, 0.05f, 0.05f));  // shrinks back into the cells
  EXPECT_EQ(sorted(grid.neighbours(1)), Ids{});
  EXPECT_EQ(around(grid, {-29.99f, 10.01f}), Ids{2});
}

// The sweep and the per-proxy queries are two routes to the same pairs; the world picks either.
TEST(UniformGrid, PairSweepFindsWhatQueriesFind) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-6, 6), size(0.05f, 2.5f);
  UniformGrid grid(0.7f);
  std::vector<std::uint8_t> marked(120);
  for (std::uint32_t i = 0; i < 120; ++i) {
    const bool huge = i % 40 == 0;  // a few oversize ones
    grid.insert(i, huge ? box(pos(rng), pos(rng), 30, 30) : box(pos(rng), pos(rng), size(rng), size(rng)));
    marked[i] = i % 3 == 0;
  }
  std::set<std::pair<std::uint32_t, std::uint32_t>> fromQueries;
  for (std::uint32_t i = 0; i < 120; ++i) {
    if (!marked[i]) continue;
    for (const std::uint32_t q : grid.neighbours(i)) fromQueries.insert({std::min(i, q), std::max(i, q)});
  }
  std::set<std::pair<std::uint32_t, std::uint32_t>> fromSweep;
  std::size_t swept = 0;
  for (const auto& [p, q] : grid.touchingPairs(marked)) {
    fromSweep.insert({std::min(p, q), std::max(p, q)});
    ++swept;
  }
  EXPECT_EQ(swept, fromSweep.size());  // no pair twice
  EXPECT_EQ(fromSweep, fromQueries);
  EXPECT_GT(fromSweep.size(), 50u);
}

// The cell size tracks the median area size (by a fixed factor), board by board.
TEST(UniformGrid, AutomaticCellSizeFollowsEachBoard) {
  UniformGrid grid;
  for (std::uint32_t i = 0; i < 400; ++i) grid.insert(i, box(1.2f * (i % 20), 1.2f * (i / 20), 1.2f, 1.2f));
  const float perUnit = grid.cellSize() / 1.2f;
  EXPECT_GE(perUnit, 1.0f);  // a typical area never spans many cells
  EXPECT_LE(perUnit, 2.0f);
  for (std::uint32_t i = 0; i < 400; ++i) grid.remove(i);
  for (std::uint32_t i = 0; i < 50; ++i) grid.insert(i, box(5.0f * i, 0, 5, 5));
  EXPECT_NEAR(grid.cellSize(), 5.0f * perUnit, 1e-3f);
  grid.setCellSize(2);
  EXPECT_FALSE(grid.autoCellSize());
  for (std::uint32_t i = 50; i < 200; ++i) grid.insert(i, box(0.1f * i, 0, 0.1f, 0.1f));
  EXPECT_EQ(grid.cellSize(), 2.0f);
  grid.setCellSize(0);
  EXPECT_TRUE(grid.autoCellSize());
  EXPECT_NEAR(grid.cellSize(), 0.1f * perUnit, 1e-4f);  // the median of what is there now
}

}  // namespace
}  // namespace bv
