// Bad input logs one line and leaves the world as it was.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "engine/base/log.h"
#include "tests/engine/physics/physics_test_util.h"

namespace bv {
namespace {

using test::at;
using test::Change;
using test::stepChanges;
using Changes = std::vector<Change>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Two overlapping triggers and a tap area; every misuse must leave exactly this state.
class Misuse : public ::testing::Test {
 protected:
  PhysicsWorld world;
  AreaId a = world.add(test::trigger(AreaShape::box({1, 1}), at(0, 0)));
  AreaId b = world.add(test::trigger(AreaShape::box({1, 1}), at(0.5f, 0)));
  AreaId t = world.add(test::tap(AreaShape::box({1, 1}), at(0, 0)));
  AreaId removed;
  AreaId fromOtherWorld;

  void SetUp() override {
    removed = world.add(test::trigger(AreaShape::box({1, 1}), at(9, 9)));
    world.remove(removed);
    PhysicsWorld other;
    for (int i = 0; i < 20; ++i) fromOtherWorld = other.add(test::tap(AreaShape::box({1, 1}), at(0, 0)));
    world.step();
    ASSERT_EQ(world.events().size(), 1u);
  }

  void expectUnchanged() {
    EXPECT_EQ(stepChanges(world), Changes{});
    EXPECT_EQ(world.overlapsOf(a).size(), 1u);
    EXPECT_EQ(world.queryPoint({0.2f, 0}, AreaFilter::Taps), std::vector{t});
    EXPECT_EQ(world.size(), 3u);
  }
};

TEST_F(Misuse, EachBadCallLogsOneLineAndChangesNothing) {
  Affine nanMove = at(0.2f, 0);
  nanMove.tx = kNaN;
  Affine infScale = at(0, 0);
  infScale.a = kInf;
  Affine nanDepth = at(0, 0);
  nanDepth.tz = kNaN;
  const Affine overflowing = at(3e38f, 0, 0, 3e38f, 3e38f);  // finite, but its bounds are not

  struct Call {
    const char* name;
    std::function<bool(PhysicsWorld&)> run;
  };
  const std::vector<Call> calls = {
      {"remove_unknown", [&](PhysicsWorld& w) { return w.remove(AreaId{}); }},
      {"remove_twice", [&](PhysicsWorld& w) { return w.remove(removed); }},
      {"foreign_id", [&](PhysicsWorld& w) { return w.setEnabled(fromOtherWorld, false); }},
      {"move_removed", [&](PhysicsWorld& w) { return w.setTransform(removed, at(0, 0)); }},
      {"shape_unknown",
       [&](PhysicsWorld& w) {
         return w.setShape(removed, AreaShape::box({1, 1}));
       }},
      {"tag_unknown", [&](PhysicsWorld& w) { return w.setTag(removed, "x"); }},
      {"get_unknown", [&](PhysicsWorld& w) { return w.get(removed).has_value(); }},
      {"overlaps_unknown", [&](PhysicsWorld& w) { return !w.overlapsOf(removed).empty(); }},
      {"nan_translation", [&](PhysicsWorld& w) { return w.setTransform(b, nanMove); }},
      {"infinite_scale", [&](PhysicsWorld& w) { return w.setTransform(b, infScale); }},
      {"nan_depth", [&](PhysicsWorld& w) { return w.setTransform(t, nanDepth); }},
      {"overflowing_scale", [&](PhysicsWorld& w) { return w.setTransform(a, overflowing); }},
      {"zero_size",
       [&](PhysicsWorld& w) {
         return w.setShape(a, AreaShape::box({0, 1}));
       }},
      {"negative_size",
       [&](PhysicsWorld& w) {
         return w.setShape(b, AreaShape::box({1, -1}));
       }},
      {"nan_size",
       [&](PhysicsWorld& w) {
         return w.setShape(b, AreaShape::box({kNaN, 1}));
       }},
      {"zero_radius", [&](PhysicsWorld& w) { return w.setShape(a, AreaShape::circle(0)); }},
      {"negative_radius", [&](PhysicsWorld& w) { return w.setShape(t, AreaShape::circle(-2)); }},
      {"infinite_offset",
       [&](PhysicsWorld& w) {
         return w.setShape(a, AreaShape::box({1, 1}, {kInf, 0}));
       }},
      {"nan_query",
       [&](PhysicsWorld& w) {
         return !w.queryPoint({kNaN, 0}).empty();
       }},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(call.name);
    {
      log::Capture capture;
      EXPECT_FALSE(call.run(world));
      EXPECT_EQ(capture.lines(), 1) << capture.text();
    }
    expectUnchanged();
  }
}

TEST_F(Misuse, BadCellSizeIsRefused) {
  const float before = world.cellSize();
  for (const float size : {-1.0f, kNaN, kInf}) {
    log::Capture capture;
    world.setCellSize(size);
    EXPECT_EQ(capture.lines(), 1);
    EXPECT_EQ(world.cellSize(), before);
  }
  expectUnchanged();
}

TEST_F(Misuse, InvalidAreaStaysInactiveUntilFixed) {
  Affine nan = at(0, 0);
  nan.d = kNaN;
  struct Bad {
    const char* name;
    AreaShape shape;
    Affine place;
  };
  for (const Bad& bad : {Bad{"zero_box", AreaShape::box({0, 0}), at(0.2f, 0)},
                         Bad{"nan_transform", AreaShape::box({1, 1}), nan}}) {
    SCOPED_TRACE(bad.name);
    AreaId c;
    {
      log::Capture capture;
      c = world.add(test::trigger(bad.shape, bad.place));
      EXPECT_EQ(capture.lines(), 1) << capture.text();
    }
    ASSERT_TRUE(c);
    EXPECT_FALSE(world.get(c)->active);
    EXPECT_EQ(stepChanges(world), Changes{});
    EXPECT_EQ(world.queryPoint({0.2f, 0}, AreaFilter::Triggers), (std::vector{a, b}));
    // The fix arrives through the normal calls and begins the overlaps it now has.
    EXPECT_TRUE(world.setShape(c, AreaShape::box({1, 1})));
    EXPECT_TRUE(world.setTransform(c, at(0.2f, 0)));
    EXPECT_TRUE(world.get(c)->active);
    EXPECT_EQ(stepChanges(world), (Changes{test::begin(a, c), test::begin(b, c)}));
    world.remove(c);
    world.step();
  }
}

TEST_F(Misuse, FarAwayAndHugeAreasStaySafe) {
  const AreaId far = world.add(test::trigger(AreaShape::box({1, 1}), at(1e30f, -1e30f)));
  const AreaId huge = world.add(test::trigger(AreaShape::box({1e30f, 1e30f}), at(0, 0)));
  const AreaId farHuge = world.add(test::trigger(AreaShape::box({1e20f, 1e20f}), at(1e30f, -1e30f)));
  world.step();
  EXPECT_EQ(world.overlapsOf(huge).size(), 2u);  // a and b; the far ones lie beyond its edge
  EXPECT_EQ(world.overlapsOf(far).size(), 1u);   // the big one sitting on it
  EXPECT_EQ(world.overlapsOf(farHuge).size(), 1u);
  world.setTransform(far, at(0, 0));
  world.step();
  EXPECT_EQ(world.overlapsOf(far).size(), 3u);
}

TEST(AreaIds, GrowInCreationOrderAndAreNeverReused) {
  PhysicsWorld world;
  std::vector<AreaId> seen;
  for (int round = 0; round < 5; ++round) {
    std::vector<AreaId> batch;
    for (int i = 0; i < 10; ++i) batch.push_back(world.add(test::tap(AreaShape::box({1, 1}), at(0, 0))));
    for (const AreaId id : batch) {
      if (!seen.empty()) {
        EXPECT_GT(id, seen.back());
      }
      seen.push_back(id);
    }
    for (const AreaId id : batch) world.remove(id);
  }
  for (const AreaId id : seen) EXPECT_FALSE(world.contains(id));
}

}  // namespace
}  // namespace bv
