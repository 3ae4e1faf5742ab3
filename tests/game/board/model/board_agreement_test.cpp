// The model against the real board: the same tiles are free after the fly-in, and a
// winning sequence found by the solver wins the real board tap by tap.

#include <gtest/gtest.h>

#include "game/board/level_layout.h"
#include "game/board/model/solver.h"
#include "tests/game/board/board_fixture.h"

namespace brightvale::model::test {
namespace {

using brightvale::test::BoardFixture;
using brightvale::test::FloorSpec;

class ModelOnBoard : public BoardFixture {
 protected:
  // Builds the model of the loaded board, with the board's own deal.
  void Model(const std::vector<FloorSpec>& floors) {
    LevelParse p = ParseLevelJson(brightvale::test::MakeLevelJson(floors, "1,2,3,4,5,6,7,8,9,10"), "t");
    ASSERT_TRUE(p.layout);
    layout = LayoutOf(*p.layout, 5);
    kinds.clear();
    for (const auto& r : board->listItemTileDatas) kinds.push_back(static_cast<int>(r.itemData->itemType));
    ASSERT_EQ(static_cast<int>(kinds.size()), layout.size());
  }
  ItemTile* ByIndex(int i) const {
    for (ItemTile* t : Tiles())
      if (t->indexShowTile == i) return t;
    return nullptr;
  }
  void ExpectSameFreeTiles(const PlayState& s, const char* when) {
    for (int i = 0; i < layout.size(); ++i)
      if (ItemTile* t = ByIndex(i); t && s.onBoard(i)) {
        EXPECT_EQ(t->GetTouch_Avaiable(), s.isFree(i)) << when << ": tile " << i;
      }
  }

  Layout layout;
  std::vector<int> kinds;
};

TEST_F(ModelOnBoard, CoverAndAWinningLineAgreeWithTheBoard) {
  const std::vector<FloorSpec> floors = {{{"#####", "#####", "#####", "#####"}},
                                         {{"####", "####", "####"}, 0.5f, 0.5f},
                                         {{"###", "###"}, 0, 0.5f},
                                         {{"##", "##"}, 0.5f, 0}};
  Load(floors);
  Model(floors);
  UntilPlaying();
  // Tiles rest where the model puts them.
  for (int i = 0; i < layout.size(); ++i) {
    const bv::Vec3 p = ByIndex(i)->transform().position();
    const model::Tile& t = layout.tile(i);
    EXPECT_NEAR(p.x - ByIndex(0)->transform().position().x, t.x - layout.tile(0).x, 1e-4) << i;
    EXPECT_NEAR(p.y - ByIndex(0)->transform().position().y, t.y - layout.tile(0).y, 1e-4) << i;
  }
  PlayState s(layout, kinds);
  ExpectSameFreeTiles(s, "after the fly-in");

  const SolveResult r = Solve(s, {2'000'000, 0});
  ASSERT_EQ(r.verdict, Verdict::Winnable) << "this board's deal (seed 1234) is winnable";
  for (size_t k = 0; k < r.taps.size(); ++k) {
    ItemTile* tile = ByIndex(r.taps[k]);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->GetTouch_Avaiable()) << "tap " << k;
    Tap(tile);
    s.tap(r.taps[k]);
    Seconds(0.45);  // arrival, triple, cover update
    ExpectSameFreeTiles(s, "during play");
    EXPECT_EQ(static_cast<int>(board->listItemSlots.size()), static_cast<int>(s.bar().size())) << "tap " << k;
  }
  Seconds(1);
  EXPECT_EQ(Config::gameState, Config::GAME_STATE::WIN);
}

}  // namespace
}  // namespace brightvale::model::test
