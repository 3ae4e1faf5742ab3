// Levels in the prototype scene: a won level leads through the popup to the next one, the
// stored "CURREN_LEVEL" survives a restart and never leaves 1..20, and a level that
// cannot be loaded falls back to level 1.

#include <gtest/gtest.h>

#include "tests/game/prototype/prototype_rig.h"

namespace brightvale::prototype::test {
namespace {

TEST(PrototypeLevels, WinningLevelOneShowsThePopupAndItsButtonLoadsLevelTwo) {
  ProtoRig rig;
  rig.Load();
  ASSERT_EQ(rig.Manager()->currentLevel, 1);
  rig.UntilPlayable();
  rig.PlayToWin();
  ASSERT_TRUE(rig.Board() == nullptr || rig.Board()->TilesOnBoard().empty());
  EXPECT_EQ(rig.StoredLevel(), 2);
  rig.Seconds(1.0);
  ASSERT_NE(rig.Manager()->winPopUp, nullptr);
  EXPECT_TRUE(rig.Manager()->winPopUp->activeSelf());
  EXPECT_EQ(rig.Manager()->level, nullptr);

  rig.TapNext();
  EXPECT_EQ(rig.Manager()->currentLevel, 2);
  EXPECT_FALSE(rig.Manager()->winPopUp->activeSelf());
  ASSERT_NE(rig.Board(), nullptr);
  EXPECT_EQ(rig.Board()->TilesOnBoard().size(), 12u);  // Level2.json
  EXPECT_EQ(rig.StoredLevel(), 2);
}

TEST(PrototypeLevels, ThePopupOpensOneSecondAfterTheBoardEmpties) {
  ProtoRig rig;
  rig.SetLevel(1, MakeLayout({{{-150, 0}, {0, 0}, {150, 0}}}, {4, 4, 4}));
  rig.Load();
  rig.UntilPlayable();
  for (int i = 0; i < 3; ++i) {
    rig.TapTile(rig.Tappable(4));
  }
  // The last tap emptied the board; its move re-checks the board from the next frame on.
  rig.Frames(1);
  const double empty = rig.world.clock().time();
  while (!rig.Manager()->winPopUp->activeSelf() && rig.world.clock().time() < empty + 2) rig.Frames(1);
  EXPECT_NEAR(rig.world.clock().time() - empty, 1.0, ProtoRig::kDt + 1e-6);
}

TEST(PrototypeLevels, TheLevelNumberSurvivesARestart) {
  const auto dir = ProtoRig::FreshDataDir();
  {
    ProtoRig first(dir);
    first.Load();
    first.UntilPlayable();
    first.PlayToWin();
    EXPECT_EQ(first.StoredLevel(), 2);
  }  // quit before pressing the popup's button
  {
    ProtoRig second(dir);
    second.Load();
    EXPECT_EQ(second.Manager()->currentLevel, 2);
    EXPECT_EQ(second.Board()->TilesOnBoard().size(), 12u);
  }
  std::filesystem::remove_all(dir);
}

TEST(PrototypeLevels, AfterTheLastLevelTheNextIsAnEarlierOneAndStoredAsLoaded) {
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    ProtoRig rig;
    rig.playerState->store().setInt(kLevelKey, 20);
    rig.SetLevel(20, MakeLayout({{{-150, 0}, {0, 0}, {150, 0}}}, {9, 9, 9}));
    rig.world.random().seed(seed);
    rig.Load();
    ASSERT_EQ(rig.Manager()->currentLevel, 20);
    rig.UntilPlayable();
    rig.PlayToWin();
    const auto stored = rig.StoredLevel();
    ASSERT_TRUE(stored);
    EXPECT_GE(*stored, 1);
    EXPECT_LE(*stored, 19);
    rig.Seconds(1.0);
    rig.TapNext();
    EXPECT_EQ(rig.Manager()->currentLevel, *stored);
    EXPECT_EQ(rig.StoredLevel(), stored);
  }
}

TEST(PrototypeLevels, AStoredLevelOutsideTheRangeIsMendedAndWrittenBack) {
  struct Case {
    const char* name;
    int64_t stored;
    bool text;
    int low, high;  // where the level played lies
  };
  const Case cases[] = {
      {"in range", 7, false, 7, 7},        {"after the last level, from an older save", 21, false, 1, 19},
      {"far above", 100000, false, 1, 19}, {"zero", 0, false, 1, 1},
      {"negative", -3, false, 1, 1},       {"text", 0, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProtoRig rig;
    if (c.text)
      rig.playerState->store().setString(kLevelKey, "five");
    else
      rig.playerState->store().setInt(kLevelKey, c.stored);
    rig.Load();
    const int level = rig.Manager()->currentLevel;
    EXPECT_GE(level, c.low);
    EXPECT_LE(level, c.high);
    EXPECT_EQ(rig.StoredLevel(),
              c.text || c.stored != level ? std::optional<int64_t>(level) : std::optional<int64_t>(c.stored));
    EXPECT_NE(rig.Board(), nullptr);
  }
}

TEST(PrototypeLevels, ALevelThatCannotBeLoadedFallsBackToLevelOne) {
  ProtoRig rig;
  rig.playerState->store().setInt(kLevelKey, 5);
  rig.world.resources().add<bv::Object>("Level/Level5", nullptr);  // refused by the loader
  rig.Load();
  EXPECT_EQ(rig.Manager()->currentLevel, 1);
  ASSERT_NE(rig.Board(), nullptr);
  EXPECT_EQ(rig.Board()->TilesOnBoard().size(), 9u);  // Level1.json
}

}  // namespace
}  // namespace brightvale::prototype::test
