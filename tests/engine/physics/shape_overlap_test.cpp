// Which shape pairs overlap, decided through the whole world (shape resolution, grid, narrow phase)
// for both broadphases and both creation orders.

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/physics/physics_test_util.h"

namespace bv {
namespace {

using test::at;

constexpr float kTile = 1.2f;  // the board's cell pitch; not a power of two, so positions round

Affine tileAt(float col, float row) { return at(kTile * col, kTile * row); }
Affine parented(const Affine& parent, const Affine& child) { return parent * child; }

const AreaShape kTileBox = AreaShape::box({kTile, kTile});
const AreaShape kUnitBox = AreaShape::box({1, 1});

struct OverlapCase {
  const char* name;
  AreaShape shapeA;
  Affine placeA;
  AreaShape shapeB;
  Affine placeB;
  bool overlap;
};

const OverlapCase kCases[] = {
    // Axis-aligned boxes.
    {"aligned_apart", kUnitBox, at(0, 0), kUnitBox, at(2, 0), false},
    {"aligned_overlap", kUnitBox, at(0, 0), kUnitBox, at(0.9f, 0.3f), true},
    {"aligned_contained", AreaShape::box({4, 4}), at(0, 0), kUnitBox, at(0.5f, -0.5f), true},
    {"same_floor_neighbours_touch", kTileBox, tileAt(3, 5), kTileBox, tileAt(4, 5), false},
    {"same_floor_diagonal_touch", kTileBox, tileAt(7, 2), kTileBox, tileAt(8, 3), false},
    {"half_cell_shift_both_axes", kTileBox, tileAt(3, 5), kTileBox, tileAt(3.5f, 5.5f), true},
    {"half_cell_shift_one_axis_touching_other", kTileBox, tileAt(3, 5), kTileBox, tileAt(3.5f, 6), false},
    {"half_cell_shift_x_only", kTileBox, tileAt(3, 5), kTileBox, tileAt(3.5f, 5), true},
    {"penetration_below_epsilon", kUnitBox, at(0, 0), kUnitBox, at(1 - 0.0005f, 0), false},
    {"penetration_above_epsilon", kUnitBox, at(0, 0), kUnitBox, at(1 - 0.002f, 0), true},
    {"offset_shape", AreaShape::box({1, 1}, {3, 0}), at(0, 0), kUnitBox, at(3.5f, 0.5f), true},
    {"mirrored_scale", kUnitBox, at(0.9f, 0, 0, -1, 1), kUnitBox, at(0, 0), true},
    // Oriented boxes.
    {"rotated_reaches_with_corner", kUnitBox, at(0, 0, 45), kUnitBox, at(1.1f, 0), true},
    {"rotated_corner_short", kUnitBox, at(0, 0, 45), kUnitBox, at(1.25f, 0), false},
    {"rotated_bounds_overlap_sat_separates", kUnitBox, at(0, 0, 45), kUnitBox, at(1, 1, 45), false},
    {"rotated_both_overlap", kUnitBox, at(0, 0, 30), kUnitBox, at(0.8f, 0.4f, -20), true},
    {"rotated_quarter_long_box_hits", AreaShape::box({2, 0.5f}), at(0, 0, 90), AreaShape::box({0.5f, 0.5f}),
     at(0, 0.9f), true},
    {"rotated_quarter_long_box_misses", AreaShape::box({2, 0.5f}), at(0, 0, 90), AreaShape::box({0.5f, 0.5f}),
     at(1, 0), false},
    {"rotated_quarter_touching", kUnitBox, at(0, 0, 90), kUnitBox, at(1, 0), false},
    // Box and circle.
    {"circle_touches_box_edge", kUnitBox, at(0, 0), AreaShape::circle(0.5f), at(1, 0), false},
    {"circle_enters_box_edge", kUnitBox, at(0, 0), AreaShape::circle(0.5f), at(0.9f, 0), true},
    {"circle_near_corner_misses", kUnitBox, at(0, 0), AreaShape::circle(0.4f), at(0.8f, 0.8f), false},
    {"circle_over_corner", kUnitBox, at(0, 0), AreaShape::circle(0.45f), at(0.8f, 0.8f), true},
    {"small_circle_inside_box", AreaShape::box({2, 2}), at(0, 0), AreaShape::circle(0.1f), at(0.2f, 0.2f),
     true},
    {"circle_vs_rotated_box", kUnitBox, at(0, 0, 45), AreaShape::circle(0.2f), at(0.85f, 0), true},
    {"circle_vs_rotated_box_misses", kUnitBox, at(0, 0, 45), AreaShape::circle(0.2f), at(0.95f, 0), false},
    // Circles.
    {"circles_overlap", AreaShape::circle(0.5f), at(0, 0), AreaShape::circle(0.5f), at(0.99f, 0), true},
    {"circles_touch", AreaShape::circle(0.5f), at(0, 0), AreaShape::circle(0.5f), at(1, 0), false},
    {"circles_diagonal", AreaShape::circle(1), at(0, 0), AreaShape::circle(1), at(1.4f, 1.4f), true},
    // Scaled and rotated parents.
    {"scaled_parent_grows_box", kUnitBox, parented(at(0, 0, 0, 2, 2), at(0, 0)), kUnitBox, at(1.4f, 0), true},
    {"scaled_parent_moves_child", kUnitBox, parented(at(0, 0, 0, 2, 2), at(1, 0)), kUnitBox, at(1.4f, 0),
     true},
    {"shrunk_parent_parts_boxes", kUnitBox, parented(at(0, 0, 0, 0.5f, 0.5f), at(0, 0)), kUnitBox,
     at(0.8f, 0), false},
    {"nonuniform_scale_circle_takes_larger_axis", AreaShape::circle(0.5f), at(0, 0, 0, 1, 3),
     AreaShape::circle(0.5f), at(1.9f, 0), true},
    {"rotated_scaled_parent_hits", kUnitBox, parented(at(0, 0, 90, 2, 1), at(0.5f, 0)),
     AreaShape::box({0.2f, 0.2f}), at(0, 1.9f), true},
    {"rotated_scaled_parent_misses", kUnitBox, parented(at(0, 0, 90, 2, 1), at(0.5f, 0)),
     AreaShape::box({0.5f, 0.5f}), at(0.9f, 1), false},
    {"skewed_diamond_tip_hits", kUnitBox, parented(at(0, 0, 0, 2, 1), at(0, 0, 45)),
     AreaShape::box({0.2f, 0.2f}), at(1.3f, 0), true},
    {"skewed_diamond_side_misses", kUnitBox, parented(at(0, 0, 0, 2, 1), at(0, 0, 45)),
     AreaShape::box({0.2f, 0.2f}), at(1, 0.5f), false},
    {"zero_scale_overlaps_nothing", kUnitBox, at(0, 0, 0, 0, 0), kUnitBox, at(0, 0), false},
};

struct Variant {
  Broadphase broadphase;
  bool bFirst;  // create B before A: the answer must not depend on which id is lower
};

class ShapeOverlap : public ::testing::TestWithParam<Variant> {};

TEST_P(ShapeOverlap, PairsOverlapAsExpected) {
  for (const OverlapCase& c : kCases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world({.broadphase = GetParam().broadphase});
    AreaId a, b;
    if (GetParam().bFirst) {
      b = world.add(test::trigger(c.shapeB, c.placeB));
      a = world.add(test::trigger(c.shapeA, c.placeA));
    } else {
      a = world.add(test::trigger(c.shapeA, c.placeA));
      b = world.add(test::trigger(c.shapeB, c.placeB));
    }
    world.step();
    if (c.overlap) {
      ASSERT_EQ(world.events().size(), 1u);
      EXPECT_TRUE(world.events()[0].begin);
      EXPECT_EQ(world.events()[0].a, std::min(a, b));
      EXPECT_EQ(world.events()[0].b, std::max(a, b));
    } else {
      EXPECT_TRUE(world.events().empty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Broadphases, ShapeOverlap,
                         ::testing::Values(Variant{Broadphase::Grid, false}, Variant{Broadphase::Grid, true},
                                           Variant{Broadphase::BruteForce, false},
                                           Variant{Broadphase::BruteForce, true}),
                         [](const auto& test) {
                           return std::string(test.param.broadphase == Broadphase::Grid ? "Grid"
                                                                                        : "BruteForce") +
                                  (test.param.bFirst ? "_BFirst" : "_AFirst");
                         });

// The whole board pattern: same-floor neighbours never overlap, every tile of the floor above
// overlaps exactly the four it straddles.
TEST(ShapeOverlapBoard, HalfShiftedFloorsOverlapOnlyAcrossFloors) {
  PhysicsWorld world;
  constexpr int kCols = 6, kRows = 6;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) world.add(test::trigger(kTileBox, tileAt(c, r)));
  for (int r = 0; r < kRows - 1; ++r)
    for (int c = 0; c < kCols - 1; ++c) world.add(test::trigger(kTileBox, tileAt(c + 0.5f, r + 0.5f)));
  world.step();
  EXPECT_EQ(world.events().size(), std::size_t{(kCols - 1) * (kRows - 1) * 4});
}

}  // namespace
}  // namespace bv
