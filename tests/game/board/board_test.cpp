#include <map>
#include <ostream>

#include "engine/base/log.h"
#include "game/board/item_tile_check_collision.h"
#include "game/board/model/stack_look.h"
#include "tests/game/board/board_fixture.h"

namespace brightvale::test {
namespace {

using State = Config::ITEMTILE_STATE;

// --- building -----------------------------------------------------------------------

TEST_F(BoardFixture, ReadsCellsFloorByFloorBottomRowFirst) {
  Load({{{"####", "####", "####"}}, {{"###", "###", "###"}, 0.5f, 0}});
  ASSERT_EQ(board->listItemTileDatas.size(), 21u);
  std::vector<std::pair<int, int>> floor0, floor1;
  for (const auto& r : board->listItemTileDatas) {
    (r.floorIndex == 0 ? floor0 : floor1).push_back({r.posTile.x, r.posTile.y});
    EXPECT_EQ(r.indexOnMap, static_cast<int>(&r - &board->listItemTileDatas[0]) + 1);
  }
  ASSERT_EQ(floor0.size(), 12u);
  ASSERT_EQ(floor1.size(), 9u);
  EXPECT_EQ(board->listItemTileDatas[11].floorIndex, 0);
  EXPECT_EQ(board->listItemTileDatas[12].floorIndex, 1);
  EXPECT_EQ(board->listItemTileDatas[12].indexOnMap, 13);
  // Bottom row first, left to right.
  EXPECT_EQ(floor0.front(), std::make_pair(-2, -1));
  EXPECT_EQ(floor0[1], std::make_pair(-1, -1));
  EXPECT_EQ(floor0[4], std::make_pair(-2, 0));
  EXPECT_EQ(floor0.back(), std::make_pair(1, 1));
  EXPECT_EQ(Tiles().size(), 21u);
  EXPECT_EQ(Tile(0, -2, -1)->pZ, 800 - 1);
  EXPECT_EQ(Tile(0, -2, -1)->object().name(), "0");
}

TEST(BoardDealing, EveryKindComesInTriplesAndRepeatsInShuffledOrder) {
  // Random layouts and seeds: every kind a multiple of three; 10 kinds over 30 triples: 9 each.
  for (int seed = 1; seed <= 30; ++seed) {
    bv::World world;
    world.random().seed(static_cast<uint64_t>(seed));
    RegisterBoardPrefabs(world);
    bv::log::setMinLevel(bv::LogLevel::Error);
    const int triples = seed == 30 ? 30 : 1 + seed % 17;
    const int kinds = seed == 30 ? 10 : 1 + (seed * 7) % 12;
    std::string kindList;
    for (int k = 1; k <= kinds; ++k) kindList += (k > 1 ? "," : "") + std::to_string(k);
    std::string row(static_cast<size_t>(triples * 3), '#');
    std::vector<std::string> rows;
    for (size_t i = 0; i < row.size(); i += 9)
      rows.push_back(row.substr(i, 9) + std::string(9 - std::min<size_t>(9, row.size() - i), '.'));
    LevelParse p = ParseLevelJson(MakeLevelJson({{rows}}, kindList), "deal");
    ASSERT_TRUE(p.layout) << p.error;
    bv::Object* inst = world.instantiate(*BuildLevelTemplate(world, *p.layout));
    world.frame(0.01);
    auto* b = inst->getComponent<GameLevelManager>();
    std::map<int, int> count;
    for (const auto& r : b->listItemTileDatas) ++count[static_cast<int>(r.itemData->itemType)];
    int total = 0;
    for (auto [k, n] : count) {
      EXPECT_EQ(n % 3, 0) << "seed " << seed << " kind " << k;
      total += n;
    }
    EXPECT_EQ(total, triples * 3);
    if (triples <= kinds) {
      EXPECT_EQ(static_cast<int>(count.size()), triples) << "each triple its own kind";
    }
    if (seed == 30) {
      for (auto [k, n] : count) EXPECT_EQ(n, 9) << "kind " << k;
    }
    bv::log::setMinLevel(bv::LogLevel::Info);
  }
}

TEST_F(BoardFixture, SevenCellsBuildNothingAndSayWhy) {
  bv::log::Capture cap;
  Load({{{"#######"}}});
  EXPECT_TRUE(cap.contains("Số phần tử phải là x3: 7"));
  EXPECT_TRUE(Tiles().empty());
  Seconds(3);
  EXPECT_EQ(Config::gameState, Config::GAME_STATE::START) << "the level never starts";
}

TEST_F(BoardFixture, FloorsFlyInOnTheirDelaysAndPlayStartsAfterTheLastLands) {
  Load({{{"###", "###", "###"}}, {{"##", "##"}}, {{"###", "#.#", "###"}}});
  const double t0 = Now();  // set-up ran in this frame
  ItemTile* top = Tile(2, 0, 1);
  ASSERT_NE(top, nullptr);
  double landed = -1, started = -1;
  while (Now() - t0 < 2.0) {
    Frames(1);
    if (landed < 0 && top->itemTileState == State::FLOOR) landed = Now() - t0;
    if (started < 0 && Config::gameState == Config::GAME_STATE::PLAYING) started = Now() - t0;
  }
  EXPECT_NEAR(landed, 1.08, 1e-6) << "floor 2 waits 0.08 s, flies 1.0 s";
  EXPECT_NEAR(started, 0.04 * 3 + 1.05, 1e-6);
  EXPECT_EQ(Config::listStartMoveType.size(), 3u);
  // The floor sound plays once per floor, 0.2 s apart from 0.18 s.
  std::vector<double> shows;
  for (const auto& p : sound->history())
    if (p.name == "ShowBoard") shows.push_back(p.time - t0);
  ASSERT_EQ(shows.size(), 3u);
  for (int f = 0; f < 3; ++f) EXPECT_NEAR(shows[static_cast<size_t>(f)], 0.2 * f + 0.18, 1e-6);
}

TEST_F(BoardFixture, FiveFloorsReuseTheFirstFloorsSide) {
  Load({{{"###"}}, {{"###"}}, {{"###"}}, {{"###"}}, {{"###"}}});
  ASSERT_EQ(Config::listStartMoveType.size(), 5u);
  EXPECT_EQ(Config::listStartMoveType[4], Config::listStartMoveType[0]);
  std::vector<Config::START_MOVE_TYPE> first4(Config::listStartMoveType.begin(),
                                              Config::listStartMoveType.begin() + 4);
  std::sort(first4.begin(), first4.end());
  EXPECT_EQ(std::unique(first4.begin(), first4.end()), first4.end()) << "four different sides";
}

// --- cover rule -----------------------------------------------------------------------

struct CoverCase {
  const char* name;
  float dx, dy;    // the upper tile's offset from the lower one, in cells
  bool sameFloor;  // the upper tile counts as the lower one's floor
  bool covered;
};

// Test output names the case instead of dumping its bytes.
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class CoverRule : public BoardFixture, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoverRule, OnlyHigherFloorsCover) {
  const CoverCase c = GetParam();
  // Three lower tiles far apart; the upper floor repeats them at the offset.
  Load({{{"#...#...#"}}, {{"#...#...#"}, c.dx, c.dy}}, "1,2");
  ItemTile* low = Tile(0, 0, 0);
  ASSERT_NE(low, nullptr);
  if (c.sameFloor)
    for (ItemTile* t : Tiles())
      if (t != low) t->floorIndex = 0;
  UntilPlaying();
  EXPECT_EQ(!low->GetTouch_Avaiable(), c.covered) << c.name;
  EXPECT_EQ(low->shadow->object().activeSelf(), c.covered) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, CoverRule,
                         ::testing::Values(CoverCase{"higher floor, fully", 0, 0, false, true},
                                           CoverCase{"higher floor, half a cell", 0.5f, 0, false, true},
                                           CoverCase{"higher floor, diagonal half", 0.5f, 0.5f, false, true},
                                           CoverCase{"higher floor, a cell away", 1, 0, false, false},
                                           CoverCase{"higher floor, far", 3, 2, false, false},
                                           CoverCase{"same floor, fully", 0, 0, true, false}),
                         [](const auto& test) { return "c" + std::to_string(test.index); });

TEST_F(BoardFixture, ATileUnderTwoStaysCoveredUntilBothLeaveThenUncovers0_1sLater) {
  Load({{{"#", "."}}, {{"##"}, 0, 0.5f}}, "1");
  // floor 0: one tile; floor 1: two tiles, each half over it.
  ItemTile* low = Tiles()[0];
  ASSERT_EQ(low->floorIndex, 0);
  UntilPlaying();
  ASSERT_FALSE(low->GetTouch_Avaiable());
  ASSERT_EQ(low->itemTileCheckCollision->countCollision, 2);
  std::vector<ItemTile*> upper;
  for (ItemTile* t : Tiles())
    if (t->floorIndex == 1) upper.push_back(t);
  ASSERT_EQ(upper.size(), 2u);
  Tap(upper[0]);
  Frames(20);
  EXPECT_FALSE(low->GetTouch_Avaiable()) << "one cover is left";
  Tap(upper[1]);
  Frames(2);  // tap handled, cover trigger hidden, overlap end reported
  EXPECT_FALSE(low->GetTouch_Avaiable());
  Frames(9);
  EXPECT_FALSE(low->GetTouch_Avaiable());
  Frames(1);
  EXPECT_TRUE(low->GetTouch_Avaiable()) << "0.1 s after the last cover left";
  EXPECT_FALSE(low->shadow->object().activeSelf());
}

TEST_F(BoardFixture, AStackIsDrawnSteppedOutAndTappedWhereItIsDrawn) {
  Load({{{"#"}}, {{"#"}}, {{"#"}}}, "1");  // a tower of three on one cell
  ItemTile* low = Tile(0, 0, 0);
  ItemTile* mid = Tile(1, 0, 0);
  ItemTile* top = Tile(2, 0, 0);
  ASSERT_TRUE(low && mid && top);
  const auto step = model::StackLook::ShiftOf(1, 2);
  EXPECT_FLOAT_EQ(top->DrawShift().x, 0);
  EXPECT_FLOAT_EQ(top->DrawShift().y, 0);
  EXPECT_FLOAT_EQ(mid->DrawShift().x, step.x);
  EXPECT_FLOAT_EQ(mid->DrawShift().y, step.y);
  EXPECT_FLOAT_EQ(low->DrawShift().x, 2 * step.x);
  EXPECT_FLOAT_EQ(low->DrawShift().y, 2 * step.y);
  UntilPlaying();
  // The rules do not move: all three rest on one cell, the cover triggers with them.
  EXPECT_EQ(low->itemTileCheckCollision->countCollision, 2);
  EXPECT_NEAR(low->itemTileCheckCollision->transform().position().x, low->transform().position().x, 1e-5);
  EXPECT_FALSE(mid->GetTouch_Avaiable());

  // The strip of the middle tile that shows under the top one is not yet tappable.
  const bv::Vec3 sliver = mid->DrawnPosition() + bv::Vec3{0, -0.55f * board->transform().localScale().y, 0};
  input.tapWorld({sliver.x, sliver.y});
  Frames(2);
  EXPECT_EQ(mid->itemTileState, State::FLOOR);
  EXPECT_EQ(top->itemTileState, State::FLOOR) << "the sliver lies outside the top tile's picture";

  Tap(top);
  Frames(14);
  ASSERT_TRUE(mid->GetTouch_Avaiable());
  // The picture leaves from where it is drawn and glides: no jump on the first frame.
  const bv::Vec3 before = mid->DrawnPosition();
  Tap(mid);
  Frames(1);
  const bv::Vec3 first = mid->DrawnPosition();
  Frames(40);
  ASSERT_EQ(mid->itemTileState, State::SLOT);
  const bv::Vec3 landed = mid->DrawnPosition();
  EXPECT_LT((first - before).length(), 0.15f * (landed - before).length());
  EXPECT_NEAR((landed - mid->transform().position()).length(), 0, 1e-5) << "drawn on its slot";
}

// --- taps ---------------------------------------------------------------------------

TEST_F(BoardFixture, TapsAreRefusedBeforePlayWhileCoveredAndUnderATutorialOverlay) {
  Load({{{"###", "##."}}, {{"#"}, -1, 0.5f}}, "1,2,3", 3);
  ItemTile* free = Tile(0, 1, 0);
  ItemTile* covered = Tile(0, -1, 0);
  ASSERT_TRUE(free && covered);
  Frames(106);  // landed (1.04 s), but play starts only at 1.13 s
  ASSERT_EQ(Config::gameState, Config::GAME_STATE::START);
  Tap(free);
  Frames(2);
  EXPECT_EQ(free->itemTileState, State::FLOOR) << "refused in START";
  UntilPlaying();
  Tap(covered);
  Frames(2);
  EXPECT_EQ(covered->itemTileState, State::FLOOR) << "refused while covered";
  Config::isShowTut3 = true;  // level 3's tutorial is unfinished in this run
  Tap(free);
  Frames(2);
  EXPECT_EQ(free->itemTileState, State::FLOOR) << "refused under the suggest tutorial";
  Config::isShowTut3 = false;
  Tap(free);
  Frames(2);
  EXPECT_EQ(free->itemTileState, State::MOVE_TO_SLOT);
  EXPECT_TRUE(Played("BlockClick"));
}

TEST_F(BoardFixture, SlidingOffAHoveredTileAndReleasingElsewhereDoesNotTakeIt) {
  Load({{{"###"}}}, "1");
  UntilPlaying();
  ItemTile* t = Tile(0, 0, 0);
  const bv::Vec3 p = t->transform().position();
  input.pressWorld({p.x, p.y});
  Frames(2);
  EXPECT_EQ(t->bg->sortingLayerName(), "Hover");
  input.dragToWorld({p.x, p.y - 3});
  Frames(2);
  EXPECT_EQ(t->bg->sortingLayerName(), "Floor1");
  input.releaseWorld({p.x, p.y - 3});
  Frames(2);
  EXPECT_EQ(t->itemTileState, State::FLOOR);
}

// --- bar ------------------------------------------------------------------------------

struct InsertCase {
  std::vector<int> before;
  int tapped;
  std::vector<int> after;
};

class BarInsertion : public BoardFixture, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(BarInsertion, GoesRightAfterTheLastOfItsKind) {
  const InsertCase c = GetParam();
  Load({{{"#########"}}}, "1,2,3");
  UntilPlaying();
  std::vector<ItemTile*> row;
  for (int x = -4; x <= 4; ++x) row.push_back(Tile(0, x, 0));
  size_t i = 0;
  for (int k : c.before) SetKind(row[i++], k);
  SetKind(row[i], c.tapped);
  for (size_t j = 0; j < c.before.size(); ++j) {
    Tap(row[j]);
    Frames(5);
  }
  Tap(row[i]);
  Frames(2);
  EXPECT_EQ(Bar(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Table, BarInsertion,
                         ::testing::Values(InsertCase{{1, 2, 2, 3}, 2, {1, 2, 2, 2, 3}},
                                           InsertCase{{1, 2, 2, 3}, 4, {1, 2, 2, 3, 4}},
                                           InsertCase{{}, 5, {5}}, InsertCase{{1, 2, 3}, 1, {1, 1, 2, 3}},
                                           InsertCase{{1, 2, 1}, 2, {1, 1, 2, 2}}));

TEST_F(BoardFixture, TripleVanishesAndTheRestClosesUp) {
  Load({{{"######"}}}, "1,2");
  UntilPlaying();
  std::vector<ItemTile*> row;
  for (int x = -3; x <= 2; ++x) row.push_back(Tile(0, x, 0));
  const int kinds[] = {1, 1, 2, 1, 2, 2};
  for (size_t j = 0; j < 6; ++j) SetKind(row[j], kinds[j]);
  Tap(row[0]);
  Tap(row[1]);
  Tap(row[2]);
  Frames(40);
  EXPECT_EQ(Bar(), (std::vector<int>{1, 1, 2}));
  Tap(row[3]);
  Frames(2);
  EXPECT_EQ(Bar(), (std::vector<int>{1, 1, 1, 2}));
  Frames(29);  // arrival 0.3 s after the tap
  EXPECT_EQ(Bar(), (std::vector<int>{2})) << "the triple left the bar on arrival";
  EXPECT_TRUE(Played("FreeBlock"));
  EXPECT_EQ(gpm->starGroup->triples, 1);
  ItemTileSlot* b = board->listItemSlots[0];
  Frames(26);  // the re-lay waits 0.3 s, so the gap stays while the triple vanishes
  EXPECT_NEAR(b->transform().localPosition().x, ItemTileSlot::PlacePosition(3).x, 1e-4);
  Frames(25);
  EXPECT_NEAR(b->transform().localPosition().x, ItemTileSlot::PlacePosition(0).x, 1e-4);
}

TEST_F(BoardFixture, LastTripleWinsHalfASecondAfterTheClearSound) {
  Load({{{"###"}}}, "1");
  UntilPlaying();
  for (ItemTile* t : Tiles()) Tap(t);
  double arrived = -1;
  for (int i = 0; i < 200 && gpm->winCount == 0; ++i) {
    Frames(1);
    if (arrived < 0 && Played("Clear")) arrived = Now();
  }
  ASSERT_GE(arrived, 0);
  EXPECT_EQ(gpm->winCount, 1);
  EXPECT_NEAR(Now() - arrived, 0.5, 1e-6);
  EXPECT_EQ(Config::gameState, Config::GAME_STATE::WIN);
  EXPECT_EQ(Config::interstitialAd_countWin, 1);
}

TEST_F(BoardFixture, EveryThirdWinOfTheRunRequestsAnInterstitial) {
  Load({{{"###"}}}, "1");
  Config::interstitialAd_countWin = 2;
  UntilPlaying();
  for (ItemTile* t : Tiles()) Tap(t);
  Seconds(1.5);
  EXPECT_EQ(Config::interstitialAd_countWin, 0);
  EXPECT_EQ(ads->interstitialRequests, 1);
}

TEST_F(BoardFixture, SevenWithoutATripleLoseOneSecondAfterArrival) {
  Load({{{"#######", "##....."}}}, "1,2,3");
  UntilPlaying();
  std::vector<ItemTile*> row;
  for (int x = -3; x <= 3; ++x) row.push_back(Tile(0, x, 0));
  // Two of each of three kinds, plus a fourth: no triple among the seven.
  const int kinds[] = {1, 1, 2, 2, 3, 3, 4};
  for (size_t j = 0; j < 7; ++j) SetKind(row[j], kinds[j]);
  for (size_t j = 0; j < 6; ++j) Tap(row[j]);
  Frames(40);
  Tap(row[6]);
  double full = -1;
  for (int i = 0; i < 300 && gpm->loseCount == 0; ++i) {
    Frames(1);
    if (full < 0 && Played("NoMoreMove")) full = Now();
  }
  ASSERT_GE(full, 0);
  EXPECT_EQ(gpm->loseCount, 1);
  EXPECT_NEAR(Now() - full, 1.0, 1e-6);
  EXPECT_EQ(Config::gameState, Config::GAME_STATE::LOSE);

  // A full bar refuses further taps with the diagnostic line.
  bv::log::Capture cap;
  Config::gameState = Config::GAME_STATE::PLAYING;
  Tap(Tile(0, -3, -1));
  Frames(2);
  EXPECT_TRUE(cap.contains("Chua the chuyen xuong slot"));
  EXPECT_EQ(board->listItemSlots.size(), 7u);
}

TEST_F(BoardFixture, ASeventhTileThatCompletesATripleDoesNotLose) {
  Load({{{"#######", "##....."}}}, "1,2,3");
  UntilPlaying();
  std::vector<ItemTile*> row;
  for (int x = -3; x <= 3; ++x) row.push_back(Tile(0, x, 0));
  const int kinds[] = {1, 1, 2, 2, 3, 3, 3};
  for (size_t j = 0; j < 7; ++j) SetKind(row[j], kinds[j]);
  for (size_t j = 0; j < 6; ++j) Tap(row[j]);
  Frames(40);
  Tap(row[6]);
  Seconds(2);
  EXPECT_EQ(gpm->loseCount, 0);
  EXPECT_EQ(Bar(), (std::vector<int>{1, 1, 2, 2}));
}

TEST_F(BoardFixture, QuickTapsTripleWhileTilesAreStillFlying) {
  Load({{{"######"}}}, "1,2");
  UntilPlaying();
  std::vector<ItemTile*> row;
  for (int x = -3; x <= 2; ++x) row.push_back(Tile(0, x, 0));
  const int kinds[] = {1, 1, 1, 2, 2, 2};
  for (size_t j = 0; j < 6; ++j) SetKind(row[j], kinds[j]);
  for (size_t j = 0; j < 6; ++j) {
    Tap(row[j]);
    Frames(3);  // each tap lands before the previous tile arrives
  }
  Seconds(2);
  EXPECT_TRUE(Bar().empty());
  EXPECT_EQ(gpm->winCount, 1);
  EXPECT_EQ(gpm->loseCount, 0);
  EXPECT_EQ(gpm->starGroup->triples, 2);
}

// --- level 1 tutorial -----------------------------------------------------------------

TEST_F(BoardFixture, LevelOneAddsThreeTutorialTilesAndOnlyTheyReact) {
  Load({{{"###", "###"}}, {{"..."}, 1, 0}}, "1,2,3", 1);
  ASSERT_EQ(Tiles().size(), 9u);
  std::vector<ItemTile*> tut = board->listItemTile_Tutorials;
  ASSERT_EQ(tut.size(), 3u);
  const Vector2Int cells[] = {{0, 0}, {-1, 0}, {-2, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tut[static_cast<size_t>(i)]->posTile, cells[i]);
    EXPECT_EQ(tut[static_cast<size_t>(i)]->floorIndex, 1);
    EXPECT_EQ(tut[static_cast<size_t>(i)]->indexOnMap, 100 + i);
    EXPECT_EQ(tut[static_cast<size_t>(i)]->itemData, tut[0]->itemData);
    EXPECT_EQ(tut[static_cast<size_t>(i)]->bg->sortingLayerName(), "Tut");
  }
  UntilPlaying();
  // A floor-0 tile left uncovered does not react during the tutorial.
  for (ItemTile* t : Tiles())
    if (t->floorIndex == 0 && t->GetTouch_Avaiable()) {
      Tap(t);
      Frames(2);
      EXPECT_EQ(t->itemTileState, State::FLOOR);
    }
  Tap(tut[1]);
  Frames(2);
  EXPECT_EQ(tut[1]->itemTileState, State::MOVE_TO_SLOT);
  EXPECT_EQ(board->listItemTile_Tutorials.size(), 2u);
  Tap(tut[0]);
  Frames(2);
  Tap(tut[2]);
  Frames(2);
  EXPECT_TRUE(board->listItemTile_Tutorials.empty());
  EXPECT_FALSE(Config::CheckTutorial_1()) << "the third ends the tutorial";
}

// --- loading --------------------------------------------------------------------------

TEST(LevelFile, BadFilesAreRefusedWithOneLineNamingTheFault) {
  const std::string good = MakeLevelJson({{{"###"}}}, "1");
  const struct {
    std::string json;
    const char* fault;
  } cases[] = {
      {good.substr(0, good.size() / 2), "broken JSON"},
      {"[1,2]", "not a Tiled map"},
      {MakeLevelJson({{{"###"}}}, "1,25"), "unknown picture kind 25"},
      {MakeLevelJson({{{"###"}}}, "1,x"), "property 'kinds' has 'x', not a number"},
      {MakeLevelJson({{{"###"}}}, ""), "no picture kinds (property 'kinds') for 3 cells"},
      {MakeLevelJson({{{"#"}}, {{"#"}}, {{"#"}}, {{"#"}}, {{"#"}}, {{"#"}}, {{"#"}}, {{"#"}}, {{"#"}}}, "1"),
       "9 floors, but only 8 floor layers exist"},
      {R"({"type":"map","tilewidth":120,"tileheight":120,"layers":[{"type":"tilelayer","name":"F","width":2,"height":2,"data":[1,1,1]}]})",
       "layer 'F': has 3 cells, expected 4 (truncated?)"},
      {R"({"type":"map","tilewidth":120,"tileheight":120,"infinite":true,"layers":[]})", "infinite maps"},
      {R"({"type":"map","width":3,"height":1,"tilewidth":120,"tileheight":120,"properties":[{"name":"kinds","value":"1"}],"layers":[{"type":"tilelayer","name":"F","width":3,"height":1,"data":[1,-1,1]}]})",
       "layer 'F': tile data must be 0 (empty) or a tile number, not -1"},
      {R"({"type":"map","width":3,"height":1,"tilewidth":120,"tileheight":120,"properties":[{"name":"kinds","value":"1"}],"layers":[{"type":"tilelayer","name":"F","width":3,"height":1,"offsetx":1e308,"data":[1,1,1]}]})",
       "layer 'F': offsetx must be finite and within the map"},
      {R"({"type":"map","width":3,"height":1,"tilewidth":120,"tileheight":120,"properties":[{"name":"kinds","value":"1"}],"layers":[{"type":"tilelayer","name":"F","width":3,"height":1,"offsety":-7800,"data":[1,1,1]}]})",
       "layer 'F': offsety must be finite and within the map"},
  };
  for (const auto& c : cases) {
    LevelParse p = ParseLevelJson(c.json, "DM_Level/Level9");
    EXPECT_FALSE(p.layout);
    EXPECT_NE(p.error.find("Level DM_Level/Level9: "), std::string::npos) << p.error;
    EXPECT_NE(p.error.find(c.fault), std::string::npos) << p.error;
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << "one line";
  }
  EXPECT_NE(ParseLevelFile("/nonexistent/Level1.tmj", "DM_Level/Level1").error.find("file missing"),
            std::string::npos);
}

TEST(LevelFile, CheckerRefusesWhatTheBoardCannotPlayWell) {
  auto faults = [](const std::string& json, int level) {
    LevelParse p = ParseLevelJson(json, "L");
    return p.layout ? CheckLevelLayout(*p.layout, level) : std::vector<std::string>{p.error};
  };
  EXPECT_TRUE(faults(MakeLevelJson({{{"###"}}}, "1"), 2).empty());
  EXPECT_EQ(faults(MakeLevelJson({{{"####"}}}, "1"), 2).size(), 1u) << "4 cells";
  EXPECT_EQ(faults(MakeLevelJson({{{"###"}}}, "1"), 1).size(), 1u) << "level 1 without floor 1";
  EXPECT_TRUE(faults(MakeLevelJson({{{"###", "###"}}, {{"..."}}}, "1"), 1).empty());
}

TEST_F(BoardFixture, OneFloorLevelOneStillGetsItsTutorialTilesOnTheTopFloor) {
  bv::log::Capture cap;
  Load({{{"###", "###"}}}, "1,2", 1);
  EXPECT_TRUE(cap.contains("Level 1 layout has no floor 1"));
  EXPECT_EQ(Tiles().size(), 9u);
  for (ItemTile* t : board->listItemTile_Tutorials) EXPECT_EQ(t->floorIndex, 0);
}

}  // namespace
}  // namespace brightvale::test
