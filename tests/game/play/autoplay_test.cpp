// The bot player: the model it plays from agrees with the live board, and it plays levels
// to their end through the input path, tutorials included.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "game/board/item_tile.h"
#include "game/play/auto_player.h"
#include "game/play/board_snapshot.h"
#include "tests/game/play/play_rig.h"

namespace brightvale::test {
namespace {

using State = Config::GAME_STATE;

// Bar kinds of the model, place by place.
std::vector<int> ModelBar(const BoardSnapshot& s) {
  std::vector<int> out;
  for (int t : s.state->bar()) out.push_back(s.state->kind(t));
  return out;
}

TEST(Autoplay, TheModelSeesTheLiveBoard) {
  PlayRig rig;
  Config::SetCurrLevel(8, true);
  rig.SetLevel(8, PlayRig::PictureLevel());
  rig.Load();
  rig.UntilPlaying();
  // Take a few tiles, so the bar holds some and some lower tiles are uncovered.
  for (int step = 0; step < 4; ++step) {
    const BoardSnapshot snap = SnapshotOf(*rig.Board());
    ASSERT_TRUE(snap.state);
    EXPECT_EQ(ModelBar(snap), rig.Bar()) << "step " << step;
    std::set<const ItemTile*> modelFree, liveFree;
    for (int t : snap.state->freeTiles()) modelFree.insert(snap.Tile(t));
    for (ItemTile* t : rig.Board()->TilesOnBoard())
      if (t->GetTouch_Avaiable()) liveFree.insert(t);
    EXPECT_EQ(modelFree, liveFree) << "step " << step;
    EXPECT_EQ(snap.state->tilesOnBoard(), static_cast<int>(rig.Board()->TilesOnBoard().size()))
        << "every tile modelled once";
    // Tap a free tile of the top floor, so something below gets uncovered.
    ItemTile* top = nullptr;
    for (ItemTile* t : rig.Board()->TilesOnBoard())
      if (t->GetTouch_Avaiable() && (!top || t->floorIndex > top->floorIndex)) top = t;
    ASSERT_NE(top, nullptr);
    rig.TapTile(top);
    rig.Seconds(0.5);
  }
}

TEST(Autoplay, PlaysLevelsToTheirEndThroughTheTutorials) {
  struct Case {
    int level;
    std::string json;
  };
  const Case cases[] = {
      {1, LevelJson({{{"###", "###"}}, {{"..."}, 0, 0}}, "1,2")},  // the tapping tutorial
      {3, LevelJson({{{"######"}}}, "1,2")},                       // the suggest tutorial
      {4, LevelJson({{{"######"}}}, "1,2")},                       // the shuffle tutorial
      {8, PlayRig::PictureLevel()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    PlayRig rig;
    Config::SetCurrLevel(c.level, true);
    rig.SetLevel(c.level, c.json);
    std::vector<AutoplayResult> results;
    AutoPlayer& bot = InstallAutoplay(rig.world, [&](const AutoplayResult& r) { results.push_back(r); });
    rig.Load();
    for (int i = 0; i < 60000 && results.empty(); ++i) rig.Frames(1);
    ASSERT_EQ(results.size(), 1u);
    const AutoplayResult& r = results.front();
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.level, c.level);
    EXPECT_TRUE(Config::gameState == State::WIN || Config::gameState == State::LOSE);
    EXPECT_EQ(r.won, Config::gameState == State::WIN);
    if (c.level < 5) {
      EXPECT_TRUE(r.won) << "small tutorial levels are won";
    }
    EXPECT_GT(bot.taps(), 0);
    const std::string line = r.Line();
    EXPECT_TRUE(line ==
                    "result: win level=" + std::to_string(c.level) + " stars=" + std::to_string(r.stars) ||
                line == "result: lose level=" + std::to_string(c.level))
        << line;
    rig.Seconds(2);
    EXPECT_EQ(results.size(), 1u) << "one result per run";
  }
}

TEST(Autoplay, NoBoardIsAnError) {
  PlayRig rig;
  std::vector<AutoplayResult> results;
  InstallAutoplay(rig.world, [&](const AutoplayResult& r) { results.push_back(r); });
  rig.Seconds(11);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].ok);
  EXPECT_EQ(results[0].Line(), "result: error level=0 no board to play");
}

TEST(Autoplay, GivesUpOnRealTimeWhileGameTimeStands) {
  PlayRig rig;
  Config::SetCurrLevel(8, true);
  rig.SetLevel(8, PlayRig::PictureLevel());
  std::vector<AutoplayResult> results;
  AutoPlayer& bot = InstallAutoplay(rig.world, [&](const AutoplayResult& r) { results.push_back(r); });
  bot.giveUpAfter = 5;
  rig.Load();
  rig.world.clock().setTimeScale(0);  // game time stands, as under an advertisement
  rig.Seconds(4.5);
  EXPECT_TRUE(results.empty());
  rig.Seconds(1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Line(), "result: error level=8 no result after 5 s");
}

}  // namespace
}  // namespace brightvale::test
