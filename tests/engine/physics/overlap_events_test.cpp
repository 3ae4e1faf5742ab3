// Begin/end events: what produces them, what they carry, and their order.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "tests/engine/physics/physics_test_util.h"

namespace bv {
namespace {

using test::at;
using test::begin;
using test::Change;
using test::end;
using test::stepChanges;
using Changes = std::vector<Change>;

const AreaShape kBox = AreaShape::box({1, 1});

class OverlapEvents : public ::testing::TestWithParam<Broadphase> {
 protected:
  PhysicsWorld world{{.broadphase = GetParam()}};
  int userA = 0, userB = 0;
  AreaId a = world.add(test::trigger(kBox, at(0, 0), &userA, "A"));
  AreaId b = world.add(test::trigger(kBox, at(5, 0), &userB, "B"));

  void SetUp() override { ASSERT_EQ(stepChanges(world), Changes{}); }
};

TEST_P(OverlapEvents, MovingInAndOutBeginsAndEndsOnce) {
  world.setTransform(b, at(0.5f, 0));
  EXPECT_EQ(stepChanges(world), Changes{begin(a, b)});
  world.setTransform(b, at(0.4f, 0.2f));  // still overlapping
  EXPECT_EQ(stepChanges(world), Changes{});
  EXPECT_EQ(stepChanges(world), Changes{});  // nothing moved
  world.setTransform(a, at(-3, 0));
  EXPECT_EQ(stepChanges(world), Changes{end(a, b)});
}

TEST_P(OverlapEvents, EventsCarryUsersAndTagsInIdOrder) {
  world.setTransform(a, at(5, 0.5f));
  world.step();
  ASSERT_EQ(world.events().size(), 1u);
  const OverlapEvent& e = world.events()[0];
  EXPECT_EQ(e.a, a);
  EXPECT_EQ(e.b, b);
  EXPECT_EQ(e.userA, &userA);
  EXPECT_EQ(e.userB, &userB);
  EXPECT_EQ(e.tagA, "A");
  EXPECT_EQ(e.tagB, "B");
  world.setTag(b, "Renamed");
  world.setTransform(b, at(9, 9));
  world.step();
  ASSERT_EQ(world.events().size(), 1u);
  EXPECT_EQ(world.events()[0].tagB, "Renamed");
}

TEST_P(OverlapEvents, DisableEndsEnableBegins) {
  world.setTransform(b, at(0.5f, 0));
  world.step();
  world.setEnabled(a, false);
  EXPECT_EQ(stepChanges(world), Changes{end(a, b)});
  EXPECT_TRUE(world.overlapsOf(b).empty());
  world.setTransform(a, at(0.1f, 0));  // a disabled area may still be moved
  EXPECT_EQ(stepChanges(world), Changes{});
  world.setEnabled(a, true);
  EXPECT_EQ(stepChanges(world), Changes{begin(a, b)});
}

TEST_P(OverlapEvents, ChangesUndoneBetweenStepsReportNothing) {
  world.setTransform(b, at(0.5f, 0));
  world.step();
  world.setEnabled(b, false);
  world.setEnabled(b, true);
  EXPECT_EQ(stepChanges(world), Changes{});
  world.setTransform(b, at(9, 0));
  world.setTransform(b, at(0.5f, 0));
  EXPECT_EQ(stepChanges(world), Changes{});
  EXPECT_EQ(std::vector<AreaId>(world.overlapsOf(a).begin(), world.overlapsOf(a).end()), std::vector{b});
}

TEST_P(OverlapEvents, RemovalEndsAtNextStepAndStillNamesTheRemovedArea) {
  world.setTransform(b, at(0.5f, 0));
  world.step();
  ASSERT_TRUE(world.remove(a));
  EXPECT_TRUE(world.overlapsOf(b).empty());  // the survivor forgets at once
  world.step();
  ASSERT_EQ(world.events().size(), 1u);
  const OverlapEvent& e = world.events()[0];
  EXPECT_FALSE(e.begin);
  EXPECT_EQ(e.a, a);
  EXPECT_EQ(e.userA, &userA);
  EXPECT_EQ(e.tagA, "A");
  EXPECT_EQ(e.userB, &userB);
  EXPECT_EQ(stepChanges(world), Changes{});
}

TEST_P(OverlapEvents, RemovingBothSidesEndsThePairOnce) {
  world.setTransform(b, at(0.5f, 0));
  world.step();
  world.remove(b);
  world.remove(a);
  EXPECT_EQ(stepChanges(world), Changes{end(a, b)});
}

TEST_P(OverlapEvents, AreasAddedAndRemovedBetweenStepsReportNothing) {
  const AreaId c = world.add(test::trigger(kBox, at(0.2f, 0)));
  world.remove(c);
  EXPECT_EQ(stepChanges(world), Changes{});
  const AreaId d = world.add(test::trigger(kBox, at(0.2f, 0)));
  EXPECT_EQ(stepChanges(world), Changes{begin(a, d)});
}

TEST_P(OverlapEvents, TapAreasNeverOverlap) {
  const AreaId tapOnA = world.add(test::tap(kBox, at(0, 0)));
  world.add(test::tap(kBox, at(0.1f, 0)));
  EXPECT_EQ(stepChanges(world), Changes{});
  world.setTransform(tapOnA, at(5, 0));
  EXPECT_EQ(stepChanges(world), Changes{});
}

TEST_P(OverlapEvents, ShapeChangeCanBeginAndEnd) {
  world.setShape(a, AreaShape::box({12, 1}));
  EXPECT_EQ(stepChanges(world), Changes{begin(a, b)});
  world.setShape(a, AreaShape::circle(0.5f));
  EXPECT_EQ(stepChanges(world), Changes{end(a, b)});
}

INSTANTIATE_TEST_SUITE_P(Broadphases, OverlapEvents,
                         ::testing::Values(Broadphase::Grid, Broadphase::BruteForce), [](const auto& test) {
                           return test.param == Broadphase::Grid ? "Grid" : "BruteForce";
                         });

// Many pairs changing at once, from moves, disables, removals and additions created in a shuffled
// order: one list, strictly increasing in (a, b), a < b.
TEST(OverlapEventOrder, OneSortedListWithEachPairOnce) {
  PhysicsWorld world;
  std::mt19937 rng(7);
  std::vector<std::pair<int, int>> cells;
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 12; ++c) cells.push_back({c, r});
  std::shuffle(cells.begin(), cells.end(), rng);
  std::vector<AreaId> ids;
  for (auto [c, r] : cells) ids.push_back(world.add(test::trigger(kBox, at(0.5f * c, 0.5f * r))));
  world.step();
  const std::size_t initial = world.events().size();
  ASSERT_GT(initial, 200u);

  for (std::size_t i = 0; i < ids.size(); ++i) {
    switch (i % 4) {
      case 0:
        world.setTransform(ids[i], at(0.5f * cells[i].first + 0.3f, 0.5f * cells[i].second));
        break;
      case 1:
        world.setEnabled(ids[i], false);
        break;
      case 2:
        world.remove(ids[i]);
        break;
      default:
        break;
    }
  }
  world.add(test::trigger(AreaShape::box({3, 3}), at(2, 2)));
  world.step();
  const auto events = world.events();
  ASSERT_GT(events.size(), 100u);
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_LT(events[i].a, events[i].b);
    if (i > 0) {
      const auto& p = events[i - 1];
      EXPECT_TRUE(p.a < events[i].a || (p.a == events[i].a && p.b < events[i].b)) << "at " << i;
    }
  }
}

// The board's use: a tile is covered while a tile of a higher floor overlaps it. Owners count from
// the event stream alone, as the tile component will.
struct Tile {
  int floor = 0;
  int coveredBy = 0;
};

void applyCover(const PhysicsWorld& world) {
  for (const OverlapEvent& e : world.events()) {
    if (e.tagA != "TileCheckCollision" || e.tagB != "TileCheckCollision") continue;
    auto* ta = static_cast<Tile*>(e.userA);
    auto* tb = static_cast<Tile*>(e.userB);
    const int delta = e.begin ? 1 : -1;
    if (tb->floor > ta->floor) ta->coveredBy += delta;
    if (ta->floor > tb->floor) tb->coveredBy += delta;
  }
}

class CoveredTile : public ::testing::TestWithParam<bool> {  // true: take by removal, false: by hiding
 protected:
  static constexpr float kTile = 1.2f;
  const AreaShape box = AreaShape::box({kTile, kTile});
  PhysicsWorld world;
  Tile low{0}, left{1}, right{1};
  AreaId lowId = world.add(test::trigger(box, at(kTile * 3, kTile * 2), &low));
  AreaId leftId = world.add(test::trigger(box, at(kTile * 2.5f, kTile * 2.5f), &left));
  AreaId rightId = world.add(test::trigger(box, at(kTile * 3.5f, kTile * 2.5f), &right));

  void take(AreaId id) {
    if (GetParam()) {
      world.remove(id);
    } else {
      world.setEnabled(id, false);
    }
  }
  void SetUp() override {
    world.step();
    applyCover(world);
    ASSERT_EQ(low.coveredBy, 2);
    ASSERT_EQ(left.coveredBy + right.coveredBy, 0);  // the two upper tiles only touch each other
  }
};

TEST_P(CoveredTile, TakingBothUpperTilesAtOnceUncoversIt) {
  take(leftId);
  take(rightId);
  world.step();
  EXPECT_EQ(test::changes(world), (std::vector{end(lowId, leftId), end(lowId, rightId)}));
  applyCover(world);
  EXPECT_EQ(low.coveredBy, 0);
}

TEST_P(CoveredTile, TakingOneKeepsItCovered) {
  take(rightId);
  world.step();
  applyCover(world);
  EXPECT_EQ(low.coveredBy, 1);
  take(leftId);
  world.step();
  applyCover(world);
  EXPECT_EQ(low.coveredBy, 0);
}

INSTANTIATE_TEST_SUITE_P(TakeBy, CoveredTile, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Removal" : "Hiding"; });

}  // namespace
}  // namespace bv
