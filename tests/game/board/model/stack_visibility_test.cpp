#include "game/board/model/stack_visibility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>

#include "game/board/board_prefabs.h"
#include "game/board/item_tile.h"
#include "game/board/level_file.h"
#include "game/board/level_layout.h"
#include "tests/game/board/model/model_cases.h"

namespace brightvale::model::test {
namespace {

TEST(StackVisibility, TheFaceIsTheTileAsThePrefabDrawsIt) {
  EXPECT_FLOAT_EQ(StackVisibility::kFace, ItemTile::TILE_SIZE * kTileVisualScale);
}

TEST(StackVisibility, CoveredTilesShowAStripOrAreHidden) {
  struct Case {
    const char* what;
    std::vector<Floor> floors;
    std::vector<int> hidden;  // tile indices, floor by floor, bottom row first
  } cases[] = {
      {"a lone tile", {{{"A"}}}, {}},
      {"straight on top: the step shows the lower tile's bottom edge", {{{"A"}}, {{"A"}}}, {}},
      {"three straight on top: each floor shows its own edge", {{{"A"}}, {{"A"}}, {{"A"}}}, {}},
      {"a whole floor straight on top: the row above hides the strip, the bottom row shows",
       {{{"AAA", "AAA"}}, {{"AAA", "AAA"}}},
       {3, 4, 5}},
      {"every other row on top: all show", {{{"AAA", "AAA", "AAA"}}, {{"AAA", "...", "AAA"}}}, {}},
      {"half a cell right: the lower tiles show their other halves", {{{"AA"}}, {{"A"}, 0.5f, 0}}, {}},
      {"a full pyramid step hides the middle under its four",
       {{{"AAA", "AAA", "AAA"}}, {{"AA", "AA"}, 0.5f, 0.5f}},
       {4}},
      {"one row of a pyramid step: the halves below it show", {{{"AAA", "AAA"}}, {{"AA"}, 0.5f, 0.5f}}, {}},
  };
  for (const Case& c : cases) {
    const Deal d = Make(c.floors);
    EXPECT_EQ(HiddenTiles(d.layout), c.hidden) << c.what;
  }
}

TEST(StackVisibility, AStripMustBeThickAndLongEnough) {
  const FaceRect face = DrawnFace(0, 0, 0);
  const float f = StackVisibility::kFace, t = StackLook::kMinVisible;
  auto over = [&](float dx, float dy) {
    return FaceRect{face.minX + dx, face.minY + dy, face.maxX + dx, face.maxY + dy};
  };
  struct Case {
    const char* what;
    std::vector<FaceRect> over;
    bool shows;
  } cases[] = {
      {"nothing over it", {}, true},
      {"a strip just thick enough", {over(0, t)}, true},
      {"a strip too thin", {over(0, t * 0.8f)}, false},
      {"only a corner nub", {over(t, 0), over(0, t)}, false},
      {"an edge strip too short", {over(0, t), over(StackVisibility::kMinStripLength / 2, 0)}, false},
      {"a band across the middle between two", {over(0, f / 2 + t), over(0, -f / 2)}, true},
      {"covered whole", {over(0, 0)}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ShowsStrip(face, c.over), c.shows) << c.what;
}

// Every shipped level: each covered tile shows a strip, and no more than three tiles rest
// straight on top of one another.
TEST(StackVisibility, EveryShippedLevelShowsItsStacks) {
  int levels = 0;
  for (const auto& e : std::filesystem::directory_iterator(BV_LEVELS_DIR)) {
    const int n = LevelNumberFromPath("DM_Level/" + e.path().stem().string());
    if (n == 0) continue;
    ++levels;
    const LevelParse p = ParseLevelFile(e.path(), e.path().filename().string());
    ASSERT_TRUE(p.layout) << p.error;
    const Layout L = LayoutOf(*p.layout, n);
    EXPECT_EQ(HiddenTiles(L), std::vector<int>{}) << "level " << n;
    std::map<std::tuple<int, long, long>, int> tower;  // floor and spot -> tiles straight down to it
    for (const Tile& t : L.tiles()) {
      const long x = std::lround(t.x / 0.6f), y = std::lround(t.y / 0.6f);
      const auto below = tower.find({t.floor - 1, x, y});
      const int height = (below == tower.end() ? 0 : below->second) + 1;
      tower[{t.floor, x, y}] = height;
      EXPECT_LE(height, 3) << "level " << n;
    }
  }
  EXPECT_EQ(levels, 1000);
}

}  // namespace
}  // namespace brightvale::model::test
