#include "game/board/model/layout.h"

#include <gtest/gtest.h>

#include "tests/game/board/model/model_cases.h"

namespace brightvale::model::test {
namespace {

TEST(ModelLayout, NumbersTilesFloorByFloorBottomRowFirstLikeTheBoard) {
  const Deal d = Make({{{"AAAA", "AAAA", "AAAA"}}, {{"AAA", "AAA", "AAA"}, 0.5f, 0}});
  const Layout& L = d.layout;
  ASSERT_EQ(L.size(), 21);
  EXPECT_EQ(L.dealtCount(), 21);
  for (int i = 0; i < L.size(); ++i) EXPECT_EQ(L.tile(i).indexOnMap, i + 1);
  EXPECT_EQ(L.tile(11).floor, 0);
  EXPECT_EQ(L.tile(12).floor, 1);
  EXPECT_EQ(L.tile(0).cell, (Cell{-2, -1}));
  EXPECT_EQ(L.tile(1).cell, (Cell{-1, -1}));
  EXPECT_EQ(L.tile(4).cell, (Cell{-2, 0}));
  EXPECT_EQ(L.tile(11).cell, (Cell{1, 1}));
  // Floor 1 is shifted half a cell right: its cell (-1, -1) rests at x = 1.2 * -0.5.
  EXPECT_FLOAT_EQ(L.tile(12).x, -0.6f);
  EXPECT_FLOAT_EQ(L.tile(12).y, -1.2f);
}

TEST(ModelLayout, CoverMeansOverlapWithAHigherFloor) {
  // One tile on floor 1 over a 3 x 3 floor 0, at several shifts: how many it covers.
  struct Case {
    const char* what;
    float dx, dy;
    int covered;
  } cases[] = {
      {"straight on top", 0, 0, 1},
      {"half a cell right", 0.5f, 0, 2},
      {"half a cell up", 0, 0.5f, 2},
      {"half a cell both ways", 0.5f, 0.5f, 4},
      {"a whole cell right: over the next tile only", 1, 0, 1},
      {"a cell and a half right: past the edge", 1.5f, 0, 1},
      {"two cells right: off the floor", 2, 0, 0},
  };
  for (const Case& c : cases) {
    const Deal d = Make({{{"AAA", "AAA", "AAA"}}, {{"A"}, c.dx, c.dy}});
    const int top = d.layout.size() - 1;
    EXPECT_EQ(static_cast<int>(d.layout.covers(top).size()), c.covered) << c.what;
    for (int i : d.layout.covers(top)) {
      ASSERT_EQ(d.layout.coveredBy(i).size(), 1u) << c.what;
      EXPECT_EQ(d.layout.coveredBy(i)[0], top) << c.what;
    }
  }
  // Neighbours on one floor never cover each other, however close.
  const Deal flat = Make({{{"AAA"}}});
  for (int i = 0; i < flat.layout.size(); ++i) EXPECT_TRUE(flat.layout.coveredBy(i).empty());
  // A lower floor never covers a higher one, even when drawn over it.
  const Deal two = Make({{{"A"}}, {{"A"}}});
  EXPECT_TRUE(two.layout.coveredBy(1).empty());
  EXPECT_EQ(two.layout.coveredBy(0).size(), 1u);
}

TEST(ModelLayout, TutorialTripleGoesOnFloorOneAfterTheDealtTiles) {
  std::vector<LayoutFloor> floors{{0, 0, {{-1, 0}, {0, 0}, {1, 0}}}, {1.0f, -0.5f, {}}};
  const Layout L = Layout::fromFloors(floors, true);
  ASSERT_EQ(L.size(), 6);
  EXPECT_EQ(L.dealtCount(), 3);
  const Cell cells[3] = {{0, 0}, {-1, 0}, {-2, 0}};
  for (int i = 0; i < 3; ++i) {
    const Tile& t = L.tile(3 + i);
    EXPECT_EQ(t.floor, 1);
    EXPECT_EQ(t.cell, cells[i]);
    EXPECT_EQ(t.indexOnMap, 100 + i);
    EXPECT_FLOAT_EQ(t.x, 1.2f * (1.0f + static_cast<float>(cells[i].x)));
    EXPECT_FLOAT_EQ(t.y, -0.6f);
  }
  // A one-floor layout: the board puts them on its top floor.
  const Layout one = Layout::fromFloors({floors[0]}, true);
  ASSERT_EQ(one.size(), 6);
  EXPECT_EQ(one.tile(5).floor, 0);
  EXPECT_TRUE(one.coveredBy(1).empty()) << "same floor: no cover";
}

TEST(ModelLayout, BoundsSpanTheTileFaces) {
  const Deal d = Make({{{"AA", "AA"}}, {{"A"}, 0.5f, 0.5f}});
  const Layout::Box b = d.layout.bounds();
  EXPECT_FLOAT_EQ(b.minX, -1.2f * 1.5f);
  EXPECT_FLOAT_EQ(b.maxX, 1.2f) << "the floor-1 tile half a cell right";
  EXPECT_FLOAT_EQ(b.maxY - b.minY, 3.0f);
}

}  // namespace
}  // namespace brightvale::model::test
