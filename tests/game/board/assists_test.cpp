#include <algorithm>
#include <map>

#include "tests/game/board/board_fixture.h"

namespace brightvale::test {
namespace {

using State = Config::ITEMTILE_STATE;

class Assists : public BoardFixture {
 protected:
  std::vector<ItemTile*> Row(int floor, int y, int x0, int x1) {
    std::vector<ItemTile*> out;
    for (int x = x0; x <= x1; ++x) out.push_back(Tile(floor, x, y));
    return out;
  }
  void Kinds(const std::vector<ItemTile*>& tiles, const std::vector<int>& kinds) {
    for (size_t i = 0; i < tiles.size(); ++i) SetKind(tiles[i], kinds[i]);
  }
  void TapAll(const std::vector<ItemTile*>& tiles) {
    for (ItemTile* t : tiles) {
      Tap(t);
      Frames(4);
    }
    Frames(40);
  }
};

TEST_F(Assists, UndoWalksBackNewestFirstAndThenHasNothing) {
  Load({{{"######"}}}, "1,2");
  UntilPlaying();
  auto row = Row(0, 0, -3, 2);
  Kinds(row, {1, 2, 1, 2, 1, 2});
  TapAll({row[0], row[1]});
  ASSERT_EQ(Bar(), (std::vector<int>{1, 2}));
  ASSERT_TRUE(board->CheckUndoAvaiable());
  board->SetUndo();
  Frames(30);
  EXPECT_EQ(Bar(), (std::vector<int>{1}));
  EXPECT_EQ(row[1]->itemTileState, State::FLOOR);
  EXPECT_TRUE(row[1]->GetTouch_Avaiable());
  EXPECT_EQ(row[1]->transform().localPosition(), row[1]->RestingPosition());
  board->SetUndo();
  Frames(30);
  EXPECT_TRUE(Bar().empty());
  EXPECT_EQ(row[0]->itemTileState, State::FLOOR);
  EXPECT_FALSE(board->CheckUndoAvaiable());
  board->SetUndo();  // nothing left: no effect
  Frames(5);
  EXPECT_TRUE(Bar().empty());
}

TEST_F(Assists, UndoRightAfterATripleVanishedDoesNothing) {
  Load({{{"###"}}}, "1");
  Config::interstitialAd_countWin = 0;
  UntilPlaying();
  auto row = Row(0, 0, -1, 1);
  TapAll(row);
  EXPECT_FALSE(board->CheckUndoAvaiable());
  board->SetUndo();
  Frames(5);
  EXPECT_TRUE(Bar().empty());
}

TEST_F(Assists, UndoOfATileStillFlyingLeavesItOnTheBoardAndItsArrivalUncounted) {
  Load({{{"######"}}}, "1,2");
  UntilPlaying();
  auto row = Row(0, 0, -3, 2);
  Kinds(row, {1, 1, 2, 2, 1, 2});
  TapAll({row[0], row[1]});
  Tap(row[4]);  // the third A is on its way
  Frames(10);
  board->SetUndo();
  Seconds(1.0);
  EXPECT_EQ(row[4]->itemTileState, State::FLOOR);
  EXPECT_EQ(Bar(), (std::vector<int>{1, 1}));
  EXPECT_EQ(gpm->starGroup->triples, 0);
}

TEST_F(Assists, SuggestCompletesAPairWithTheTileCollectedLast) {
  // Bar [A, A]; touchable A on floor 0 and on floor 1: the floor-1 one goes.
  Load({{{"#.#.#.#", "......#"}}, {{"#.#.#.#"}, 0, 1.5f}}, "1,2,3");
  UntilPlaying();
  auto low = Row(0, 0, -3, 3);
  auto high = Row(1, 0, -3, 3);
  ASSERT_TRUE(low[0] && high[0]);
  Kinds({low[0], low[2], low[4], low[6]}, {1, 1, 1, 3});
  Kinds({high[0], high[2], high[4], high[6]}, {1, 2, 3, 2});
  TapAll({low[0], low[2]});
  ASSERT_EQ(Bar(), (std::vector<int>{1, 1}));
  ASSERT_TRUE(low[4]->GetTouch_Avaiable() && high[0]->GetTouch_Avaiable());
  board->SetSuggest();
  Frames(5);
  EXPECT_EQ(high[0]->itemTileState, State::MOVE_TO_SLOT) << "highest floor, collected last";
  EXPECT_EQ(low[4]->itemTileState, State::FLOOR) << "exactly one A";
  EXPECT_EQ(gpm->suggestsUsed, 1);
  Frames(40);
  EXPECT_TRUE(Bar().empty());
}

TEST_F(Assists, SuggestWithOneInTheBarSendsTwoAndStartsFreshTriplesOtherwise) {
  Load({{{"#########"}}}, "1,2,3");
  UntilPlaying();
  auto row = Row(0, 0, -4, 4);
  Kinds(row, {1, 2, 3, 1, 2, 3, 1, 2, 3});
  TapAll({row[0]});
  board->SetSuggest();
  Seconds(0.5);
  EXPECT_TRUE(Bar().empty()) << "the two A collected last completed the triple";
  EXPECT_EQ(row[3]->itemTileState, State::SLOT);
  board->SetSuggest();  // empty bar: the first kind met with three touchable tiles
  Seconds(0.8);
  EXPECT_TRUE(Bar().empty());
  EXPECT_EQ(gpm->starGroup->triples, 2);
}

TEST_F(Assists, SuggestTakesCoveredTilesWhenNoKindHasThreeFree) {
  // Three C sit under other tiles; the free tiles are all different kinds.
  Load({{{"###", "..."}}, {{"###"}, 0, 0}}, "1,2,3,4,5,6");
  UntilPlaying();
  auto low = Row(0, 0, -1, 1);
  auto high = Row(1, 0, -1, 1);
  ASSERT_TRUE(low[0] && high[0]);
  Kinds(low, {3, 3, 3});
  Kinds(high, {4, 5, 6});
  for (ItemTile* t : low) ASSERT_FALSE(t->GetTouch_Avaiable());
  board->SetSuggest();
  Seconds(0.8);
  EXPECT_TRUE(Bar().empty()) << "the covered C triple went into the bar and vanished";
  for (ItemTile* t : high) EXPECT_EQ(t->itemTileState, State::FLOOR);
}

TEST_F(Assists, SuggestFindingNothingConsumesNothing) {
  Load({{{"#######", "..#####", "......."}}}, "1,2,3,4");
  UntilPlaying();
  auto row = Row(0, 1, -3, 3);
  Kinds(row, {1, 2, 3, 4, 1, 2, 3});
  auto rest = Row(0, 0, -1, 3);
  Kinds(rest, {4, 1, 2, 3, 4});
  TapAll({row[0], row[1], row[2], row[3], rest[0], rest[1]});  // bar of 6: A B C D D A
  ASSERT_EQ(board->listItemSlots.size(), 6u);
  // Rule 4 looks for a pair in the bar; A A is one, so one A is sent.
  EXPECT_TRUE(board->CheckSuggestAvaiable());
  const int before = gpm->suggestsUsed;
  // Remove every other A from the board so nothing can be suggested.
  for (ItemTile* t : Tiles())
    if (t->itemData->itemType == Config::ITEM_TYPE::ITEM_1) SetKind(t, 2);
  for (ItemTile* t : Tiles())
    if (t->itemData->itemType == Config::ITEM_TYPE::ITEM_4) SetKind(t, 2);
  board->SetSuggest();
  Frames(5);
  EXPECT_EQ(gpm->suggestsUsed, before);
}

TEST_F(Assists, ShuffleRedealsTheBoardsKindsAsAPermutation) {
  Load({{{"#########", "#########"}}}, "1,2,3,4,5,6");
  UntilPlaying();
  std::map<int, int> before, after;
  for (ItemTile* t : Tiles()) ++before[static_cast<int>(t->itemData->itemType)];
  const auto positions = [&] {
    std::vector<bv::Vec3> p;
    for (ItemTile* t : Tiles()) p.push_back(t->transform().localPosition());
    return p;
  }();
  board->SetShuffle();
  Seconds(0.4);
  for (ItemTile* t : Tiles()) ++after[static_cast<int>(t->itemData->itemType)];
  EXPECT_EQ(before, after);
  std::vector<bv::Vec3> now;
  for (ItemTile* t : Tiles()) now.push_back(t->transform().localPosition());
  EXPECT_EQ(positions, now);
  for (ItemTile* t : Tiles()) EXPECT_NEAR(t->objGroup->transform().localScale().x, 1.0f, 1e-5);
}

TEST_F(Assists, ReviveEmptiesTheBarAt0_1sAndShufflesAt0_2s) {
  Load({{{"#########"}}}, "1,2,3,4,5,6");
  UntilPlaying();
  auto row = Row(0, 0, -4, 4);
  Kinds(row, {1, 2, 3, 4, 5, 6, 1, 2, 3});
  TapAll({row[0], row[1], row[2], row[3], row[4], row[5]});
  ASSERT_EQ(board->listItemSlots.size(), 6u);
  board->Revive();
  Frames(9);
  EXPECT_EQ(board->listItemSlots.size(), 6u);
  Frames(1);
  EXPECT_TRUE(board->listItemSlots.empty());
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(row[static_cast<size_t>(i)]->itemTileState, State::FLOOR);
    EXPECT_EQ(row[static_cast<size_t>(i)]->transform().localPosition(),
              row[static_cast<size_t>(i)]->RestingPosition());
  }
  Frames(10);
  Frames(2);
  for (ItemTile* t : Tiles())
    EXPECT_LT(t->objGroup->transform().localScale().x, 1.0f) << "picture change under way";
}

}  // namespace
}  // namespace brightvale::test
