#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/board/level_file.h"
#include "game/board/level_layout.h"
#include "game/board/model/play_state.h"
#include "game/board/model/stack_visibility.h"
#include "tools/levelgen/level_design.h"
#include "tools/levelgen/shapes.h"
#include "tools/levelgen/tmj.h"

namespace brightvale::levelgen {
namespace {

model::Layout Parsed(const LevelDesign& d, LevelLayoutData* data = nullptr) {
  LevelParse p = ParseLevelJson(WriteTmj(d), "DM_Level/Level" + std::to_string(d.level));
  EXPECT_TRUE(p.layout) << p.error;
  if (!p.layout) return {};
  if (data) *data = *p.layout;
  return model::LayoutOf(*p.layout, d.level);
}

// What every shipped level must be, checked on designs across the whole set.
void ExpectShippable(const LevelDesign& d) {
  LevelLayoutData data;
  const model::Layout L = Parsed(d, &data);
  const std::string where = "level " + std::to_string(d.level) + " (" + d.shape + ")";
  EXPECT_TRUE(CheckLevelLayout(data, d.level).empty()) << where;
  EXPECT_EQ(L.dealtCount() % 3, 0) << where;
  EXPECT_GE(L.dealtCount(), 6) << where;
  EXPECT_LE(L.dealtCount(), kMaxLevelTiles) << where;
  EXPECT_LE(static_cast<int>(d.floors.size()), 8) << where;
  EXPECT_GE(data.kinds.size(), 3u) << where;
  EXPECT_LE(static_cast<int>(data.kinds.size()), std::max(3, L.dealtCount() / 3)) << where;
  const model::Layout::Box b = L.bounds();
  EXPECT_LE((b.maxX - b.minX) / 1.2f, kBoardCols + 0.5f) << where;
  EXPECT_LE((b.maxY - b.minY) / 1.2f, kBoardRows + 0.5f) << where;
  EXPECT_EQ(model::HiddenTiles(L), std::vector<int>{}) << where;
  // Nothing floats: every tile above floor 0 rests on the floor right below it.
  for (int i = 0; i < L.dealtCount(); ++i) {
    const model::Tile& t = L.tile(i);
    if (t.floor == 0) continue;
    bool rests = false;
    for (int j : L.covers(i)) rests = rests || L.tile(j).floor == t.floor - 1;
    EXPECT_TRUE(rests) << where << ": tile " << i << " on floor " << t.floor;
  }
}

TEST(LevelDesign, EveryLevelAcrossTheSetIsShippable) {
  for (int level = 1; level <= 1000; level += level < 40 ? 1 : 7)
    for (int attempt = 0; attempt < (level <= 4 ? 1 : 2); ++attempt) {
      const LevelDesign d = level <= 4 ? TutorialLevel(level)
                                       : DesignLevel(PlanFor(level, attempt), LevelSeed(7, level, attempt));
      ExpectShippable(d);
    }
}

TEST(LevelDesign, SameSeedSameFileOtherSeedOtherLevel) {
  const LevelPlan plan = PlanFor(321);
  EXPECT_EQ(WriteTmj(DesignLevel(plan, 99)), WriteTmj(DesignLevel(plan, 99)));
  int differ = 0;
  for (uint64_t s = 1; s <= 5; ++s)
    differ += WriteTmj(DesignLevel(plan, s)) != WriteTmj(DesignLevel(plan, 99)) ? 1 : 0;
  EXPECT_GE(differ, 4);
}

TEST(LevelDesign, FileGeometryIsTheDesignsGrid) {
  // Design cell (x, y) of a floor shifted by (sx, sy) lands at (x + sx, y + sy) cells
  // from floor 0's cell (0, 0), as the board reads the file.
  LevelDesign d;
  d.level = 50;
  d.kinds = {1, 2, 3};
  d.floors = {{Mask::fromRows({"###", "###", "###"}), 0, 0},
              {Mask::fromRows({"##.", "##.", "..."}), 0.5f, 0.5f},
              {Mask::fromRows({"#", "."}), 1, -0.5f}};
  const model::Layout L = Parsed(d);
  ASSERT_EQ(L.size(), 9 + 4 + 1);
  const model::Tile& origin = L.tile(0);  // floor 0, bottom-left
  std::map<int, std::vector<std::pair<float, float>>> byFloor;
  for (const model::Tile& t : L.tiles())
    byFloor[t.floor].push_back({(t.x - origin.x) / 1.2f, (t.y - origin.y) / 1.2f});
  EXPECT_EQ(byFloor[1].front(), (std::pair<float, float>{0.5f, 1.5f}));
  EXPECT_EQ(byFloor[1].back(), (std::pair<float, float>{1.5f, 2.5f}));
  ASSERT_EQ(byFloor[2].size(), 1u);
  EXPECT_FLOAT_EQ(byFloor[2][0].first, 1.0f);
  EXPECT_FLOAT_EQ(byFloor[2][0].second, 0.5f);
}

TEST(LevelDesign, TutorialLevelsSuitTheirTutorials) {
  for (int level = 1; level <= 4; ++level) {
    const LevelDesign d = TutorialLevel(level);
    const model::Layout L = Parsed(d);
    EXPECT_LE(L.size(), 24) << "small and friendly, level " << level;
    EXPECT_EQ(d.kinds.size(), static_cast<size_t>(level + 2)) << "one more kind a level, level " << level;
  }
  // Level 1: the tutorial's three tiles are free from the start and lie over floor 0.
  const model::Layout L = Parsed(TutorialLevel(1));
  ASSERT_EQ(L.size(), 9);
  const model::PlayState s(L, std::vector<int>(9, 1));
  for (int i = 6; i < 9; ++i) {
    EXPECT_TRUE(s.isFree(i));
    EXPECT_EQ(L.tile(i).floor, 1);
    EXPECT_GE(L.covers(i).size(), 2u) << "across both rows";
  }
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(s.isFree(i)) << "under the tutorial tiles";
}

TEST(LevelPlan, RhythmAndCurves) {
  EXPECT_EQ(MoodOf(1), Mood::Tutorial);
  EXPECT_EQ(MoodOf(4), Mood::Tutorial);
  const Mood cycle[10] = {Mood::Easy,   Mood::Normal, Mood::Normal, Mood::Hard, Mood::Easy,
                          Mood::Normal, Mood::Hard,   Mood::Normal, Mood::Easy, Mood::Boss};
  for (int l = 11; l <= 30; ++l) EXPECT_EQ(MoodOf(l), cycle[(l - 1) % 10]) << l;
  int lastNormal = 0;
  for (int l = 5; l <= 1000; ++l) {
    const LevelPlan p = PlanFor(l);
    EXPECT_GE(p.targetTiles, 9);
    EXPECT_LE(p.targetTiles, 240);
    EXPECT_GE(p.kinds, 3);
    EXPECT_LE(p.kinds, 20);
    if (p.mood == Mood::Normal) {
      EXPECT_GE(p.targetTiles, lastNormal) << "normal levels never shrink, level " << l;
      lastNormal = p.targetTiles;
    }
    if (p.mood == Mood::Hard) {
      EXPECT_GT(p.targetTiles, PlanFor(l - 2).targetTiles)
          << "a hard level outgrows the one two before, level " << l;
    }
    EXPECT_LE(PlanFor(l, 3).kinds, p.kinds) << "a second try is easier";
  }
  EXPECT_GE(PlanFor(992).targetTiles, 180) << "low hundreds late";
  EXPECT_LE(PlanFor(1000).targetTiles, 240);
  EXPECT_EQ(PlanFor(999).kinds, 18);  // easy: two below the 20 of the late set
  EXPECT_DOUBLE_EQ(WinnableTarget(20), 0.99);
  EXPECT_DOUBLE_EQ(WinnableTarget(21), 0.90);
  EXPECT_GT(BotWinTarget(101), BotWinTarget(104)) << "easy above hard";
  EXPECT_GT(BotWinTarget(104), BotWinTarget(110)) << "hard above the peak";
  EXPECT_GT(BotWinTarget(112), BotWinTarget(912)) << "normal levels get harder over the set";
}

TEST(Shapes, DrawAtEverySizeTheyAllow) {
  for (const ShapeDef& s : Shapes()) {
    for (int w = s.minW; w <= std::min(kBoardCols, s.maxW); w += 2)
      for (int h = s.minH; h <= std::min(kBoardRows, s.maxH); h += 2) {
        const Mask m = s.make(w, h);
        EXPECT_EQ(m.width(), w) << s.name;
        EXPECT_EQ(m.height(), h) << s.name;
        EXPECT_GE(m.count(), 5) << s.name << " " << w << "x" << h;
      }
    if (s.family == ShapeFamily::Figure && s.name != "moon") {
      EXPECT_TRUE(s.make(s.minW, s.minH).mirrorSymmetric()) << s.name;
    }
  }
  // A drawing goes by the name of what it shows.
  struct Named {
    const char* shape;
    int w, h;
    const char* name;
  } named[] = {{"hexagon", 5, 6, "block"},
               {"clover", 7, 7, "diamond"},
               {"heart", 7, 7, "heart"},
               {"block", 4, 4, "block"}};
  for (const Named& n : named) {
    const ShapeDef* s = FindShape(n.shape);
    ASSERT_NE(s, nullptr) << n.shape;
    EXPECT_EQ(PictureName(*s, s->make(n.w, n.h)), n.name) << n.shape << " " << n.w << "x" << n.h;
  }
  EXPECT_NE(FindShape("letter K"), nullptr);
  EXPECT_NE(FindShape("cat"), nullptr);
  EXPECT_NE(FindShape("spiral"), nullptr);
}

}  // namespace
}  // namespace brightvale::levelgen
