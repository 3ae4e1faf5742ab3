// Hit-testing world points against enabled areas.

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/physics/physics_test_util.h"

namespace bv {
namespace {

using test::at;
using Ids = std::vector<AreaId>;

struct PointCase {
  const char* name;
  AreaShape shape;
  Affine place;
  Vec2 point;
  bool hit;
};

const PointCase kPointCases[] = {
    {"box_centre", AreaShape::box({1, 2}), at(3, 3), {3, 3}, true},
    {"box_inside_near_corner", AreaShape::box({1, 2}), at(3, 3), {3.49f, 3.99f}, true},
    {"box_on_edge_counts", AreaShape::box({1, 2}), at(0, 0), {0.5f, 0}, true},
    {"box_on_corner_counts", AreaShape::box({1, 2}), at(0, 0), {-0.5f, 1}, true},
    {"box_just_outside", AreaShape::box({1, 2}), at(0, 0), {0.51f, 0}, false},
    {"rotated_box_corner_region_empty", AreaShape::box({1, 1}), at(0, 0, 45), {0.45f, 0.45f}, false},
    {"rotated_box_tip", AreaShape::box({1, 1}), at(0, 0, 45), {0.7f, 0}, true},
    {"scaled_box", AreaShape::box({1, 1}), at(0, 0, 0, 3, 1), {1.4f, 0}, true},
    {"offset_box", AreaShape::box({1, 1}, {2, 0}), at(0, 0, 90), {0, 2}, true},
    {"offset_box_not_at_origin", AreaShape::box({1, 1}, {2, 0}), at(0, 0, 90), {0, 0}, false},
    {"circle_inside", AreaShape::circle(1), at(1, 1), {1.7f, 1.7f}, true},
    {"circle_outside_bounds_corner", AreaShape::circle(1), at(1, 1), {1.8f, 1.8f}, false},
    {"circle_larger_axis_scale", AreaShape::circle(1), at(0, 0, 0, 1, 2), {1.9f, 0}, true},
};

TEST(PointQuery, ShapesContainPoints) {
  for (const Broadphase mode : {Broadphase::Grid, Broadphase::BruteForce}) {
    for (const PointCase& c : kPointCases) {
      SCOPED_TRACE(c.name);
      PhysicsWorld world({.broadphase = mode});
      const AreaId id = world.add(test::tap(c.shape, c.place));
      EXPECT_EQ(world.queryPoint(c.point), c.hit ? Ids{id} : Ids{});
    }
  }
}

class PointQueryScene : public ::testing::TestWithParam<Broadphase> {
 protected:
  PhysicsWorld world{{.broadphase = GetParam()}};
  AreaId trig = world.add(test::trigger(AreaShape::box({2, 2}), at(0, 0)));
  AreaId tapLow = world.add(test::tap(AreaShape::box({1, 1}), at(0, 0)));
  AreaId tapHigh = world.add(test::tap(AreaShape::box({1, 1}), at(0.25f, 0)));
};

TEST_P(PointQueryScene, FiltersByKind) {
  EXPECT_EQ(world.queryPoint({0.1f, 0}, AreaFilter::All), (Ids{trig, tapLow, tapHigh}));
  EXPECT_EQ(world.queryPoint({0.1f, 0}, AreaFilter::Taps), (Ids{tapLow, tapHigh}));
  EXPECT_EQ(world.queryPoint({0.1f, 0}, AreaFilter::Triggers), (Ids{trig}));
  EXPECT_EQ(world.queryPoint({-0.7f, 0}, AreaFilter::Taps), (Ids{}));
}

TEST_P(PointQueryScene, DisabledAreasAreSkipped) {
  world.setEnabled(tapLow, false);
  EXPECT_EQ(world.queryPoint({0.1f, 0}, AreaFilter::Taps), (Ids{tapHigh}));
  world.setEnabled(tapLow, true);
  EXPECT_EQ(world.queryPoint({0.1f, 0}, AreaFilter::Taps), (Ids{tapLow, tapHigh}));
}

TEST_P(PointQueryScene, SeesMovesWithoutAStep) {
  world.setTransform(tapHigh, at(10, 10));
  EXPECT_EQ(world.queryPoint({0.1f, 0}, AreaFilter::Taps), (Ids{tapLow}));
  EXPECT_EQ(world.queryPoint({10, 10}, AreaFilter::Taps), (Ids{tapHigh}));
}

TEST_P(PointQueryScene, IdOrderSurvivesSlotReuse) {
  world.remove(tapLow);
  const AreaId newer = world.add(test::tap(AreaShape::box({1, 1}), at(0, 0)));  // takes tapLow's slot
  EXPECT_GT(newer, tapHigh);
  EXPECT_EQ(world.queryPoint({0.1f, 0}, AreaFilter::Taps), (Ids{tapHigh, newer}));
}

INSTANTIATE_TEST_SUITE_P(Broadphases, PointQueryScene,
                         ::testing::Values(Broadphase::Grid, Broadphase::BruteForce), [](const auto& test) {
                           return test.param == Broadphase::Grid ? "Grid" : "BruteForce";
                         });

}  // namespace
}  // namespace bv
