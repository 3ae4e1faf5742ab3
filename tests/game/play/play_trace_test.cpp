// The game's event trace over short scripted levels: every line is a JSON object with the
// game time and an event name, in time order, and the listed events appear where the game
// does them (a tap's tile lands in the bar 0.3 s later, on the fixed clock).

#include "game/play/play_trace.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/trace.h"
#include "game/board/item_tile.h"
#include "game/play/star_group.h"
#include "tests/game/play/play_rig.h"

namespace brightvale::test {
namespace {

using Help = Config::ITEMHELP_TYPE;
using nlohmann::json;

std::vector<json> Lines(const std::string& text) {
  std::vector<json> out;
  std::istringstream in(text);
  std::string line;
  double last = 0;
  while (std::getline(in, line)) {
    json j = json::parse(line, nullptr, false);
    EXPECT_TRUE(j.is_object()) << line;
    if (!j.is_object()) continue;
    EXPECT_TRUE(j["t"].is_number() && j["ev"].is_string()) << line;
    EXPECT_GE(j["t"].get<double>(), last) << "in time order: " << line;
    last = j["t"].get<double>();
    out.push_back(std::move(j));
  }
  return out;
}

// "ev" plus the field that tells events of one name apart.
std::string Key(const json& j) {
  const std::string ev = j["ev"];
  for (const char* f : {"kind", "name", "state"})
    if (j.contains(f) && j[f].is_string()) return ev + ":" + j[f].get<std::string>();
  return ev;
}

std::unique_ptr<PlayRig> Rig(int level, const std::string& layout) {
  auto rig = std::make_unique<PlayRig>();
  InstallPlayTrace(rig->world);
  Config::SetCurrLevel(level, true);
  rig->SetLevel(level, layout);
  return rig;
}

TEST(PlayTrace, AShortLevelTracesEveryKindOfEvent) {
  auto rig = Rig(6, LevelJson({{{"######"}}}, "1,2"));
  bv::trace::Capture trace([w = &rig->world] { return w->clock().time(); });
  rig->Load();
  rig->UntilPlaying();
  for (Help h : {Help::UNDO, Help::SUGGEST, Help::SHUFFLE}) Config::SetCount_ItemHelp(h, 2);
  GamePlayManager& play = rig->Play();

  ItemTile* first = rig->Board()->TilesOnBoard().front();
  const int firstTile = first->indexOnMap;                    // the tile itself is gone once matched
  const double tapAt = rig->Now() + rig->platform.frameDt();  // routed in the next frame
  rig->TapTile(first);
  rig->Seconds(0.5);
  rig->Click(play.btnUndo.get());
  rig->Click(play.btnShuffle.get());
  rig->Click(play.btnSuggest.get());  // plays a whole triple
  rig->Seconds(1);
  rig->Click(play.btnPause.get());
  play.SetUnPause();
  Config::SetCoin(Config::GetCoin() + 5, false);
  rig->Seconds(40);  // the meter drains below the three-star mark
  for (ItemTile* t : rig->Board()->TilesOnBoard()) {
    rig->TapTile(t);
    rig->Seconds(0.35);
  }
  rig->Seconds(1);
  ASSERT_EQ(Config::gameState, Config::GAME_STATE::WIN);

  const std::vector<json> lines = Lines(trace.text());
  std::map<std::string, int> count;
  for (const json& j : lines) ++count[Key(j)];
  for (const char* want : {"scene:Play", "state:START", "state:PLAYING", "state:PAUSE", "state:WIN",
                           "tile_tapped", "tile_slotted", "triple", "assist:undo", "assist:shuffle",
                           "assist:suggest", "stars", "win", "popup:pause", "popup:win", "coins"})
    EXPECT_GE(count[want], 1) << want << " in\n" << trace.text();
  EXPECT_EQ(count["tile_tapped"], 4) << "the suggestion's tiles are not taps";
  EXPECT_EQ(count["tile_slotted"], 7) << "the undone tile had its place in the bar too";
  EXPECT_EQ(count["triple"], 2);
  EXPECT_EQ(count["win"], 1);

  // The first tap takes its place in the bar at once; the last tap's tile flies 0.3 s and
  // makes the triple; the win reports the star count the meter last traced.
  const json* tapped = nullptr;
  const json* slotted = nullptr;
  const json* lastTap = nullptr;
  const json* lastTriple = nullptr;
  const json* lastStars = nullptr;
  for (const json& j : lines) {
    if (!tapped && j["ev"] == "tile_tapped") tapped = &j;
    if (!slotted && j["ev"] == "tile_slotted") slotted = &j;
    if (j["ev"] == "tile_tapped") lastTap = &j;
    if (j["ev"] == "triple") lastTriple = &j;
    if (j["ev"] == "stars") lastStars = &j;
  }
  ASSERT_TRUE(tapped && slotted && lastStars && lastTriple);
  EXPECT_NEAR((*tapped)["t"].get<double>(), tapAt, 1e-4);
  EXPECT_EQ((*tapped)["tile"], firstTile);
  EXPECT_EQ((*slotted)["tile"], firstTile);
  EXPECT_EQ((*slotted)["t"], (*tapped)["t"]);
  EXPECT_EQ((*slotted)["slot"], 0);
  EXPECT_EQ((*lastTriple)["kind"], (*lastTap)["kind"]);
  EXPECT_EQ((*lastTriple)["bar"], 0);
  EXPECT_NEAR((*lastTriple)["t"].get<double>() - (*lastTap)["t"].get<double>(), 0.3, 1e-4);
  EXPECT_EQ((*lastStars)["stars"], play.starGroup->currStar);
  EXPECT_EQ(lines.back()["ev"], "popup");
  EXPECT_EQ(lines[lines.size() - 2]["stars"], play.starGroup->currStar);
}

TEST(PlayTrace, AFullBarTracesTheLossAndNothingWhileTracingIsOff) {
  auto rig = Rig(6, LevelJson({{{"#########"}}}, "1,2,3"));
  rig->Load();
  rig->UntilPlaying();
  std::vector<ItemTile*> tiles = rig->Board()->TilesOnBoard();
  ASSERT_EQ(tiles.size(), 9u);
  for (int i = 0; i < 7; ++i) rig->SetKind(tiles[static_cast<size_t>(i)], i + 1);
  const int firstTile = tiles[0]->indexOnMap;
  rig->TapTile(tiles[0]);  // off: nothing is written anywhere
  rig->Seconds(0.5);
  bv::trace::Capture trace([w = &rig->world] { return w->clock().time(); });
  for (int i = 1; i < 7; ++i) {
    rig->TapTile(tiles[static_cast<size_t>(i)]);
    rig->Seconds(0.35);
  }
  rig->Seconds(1.5);
  ASSERT_EQ(Config::gameState, Config::GAME_STATE::LOSE);
  std::vector<std::string> keys;
  for (const json& j : Lines(trace.text()))
    if (j["ev"] != "tile_slotted" && j["ev"] != "tile_tapped") keys.push_back(Key(j));
  EXPECT_EQ(keys, (std::vector<std::string>{"state:LOSE", "lose", "popup:lose"})) << trace.text();
  EXPECT_EQ(trace.text().find("\"tile\":" + std::to_string(firstTile) + ","), std::string::npos);
}

}  // namespace
}  // namespace brightvale::test
