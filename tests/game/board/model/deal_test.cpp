#include "game/board/model/deal.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "game/board/board_prefabs.h"
#include "game/board/game_level_manager.h"
#include "game/board/level_layout.h"
#include "game/board/level_template.h"
#include "tests/game/board/board_fixture.h"

namespace brightvale::model::test {
namespace {

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int k = from; k <= to; ++k) v.push_back(k);
  return v;
}

TEST(ModelDeal, KindsComeInTriplesAndRepeatInShuffledOrder) {
  struct Case {
    int cells, kinds;
  } cases[] = {{90, 10}, {9, 3}, {21, 20}, {240, 20}, {3, 1}, {60, 7}};
  for (const Case& c : cases)
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      std::mt19937_64 rng(seed);
      const std::vector<int> kinds = Range(1, c.kinds);
      const std::vector<int> dealt = DealKinds(c.cells, kinds, false, rng);
      ASSERT_EQ(static_cast<int>(dealt.size()), c.cells);
      std::map<int, int> count;
      for (int k : dealt) ++count[k];
      const int triples = c.cells / 3;
      for (auto [k, n] : count) {
        EXPECT_EQ(n % 3, 0) << c.cells << " cells, kind " << k;
        // Triple t goes to shuffled[t mod K]: counts differ by at most one triple.
        EXPECT_TRUE(n / 3 == triples / c.kinds || n / 3 == triples / c.kinds + 1) << n;
      }
      EXPECT_EQ(static_cast<int>(count.size()), std::min(triples, c.kinds));
      if (c.cells == 90 && c.kinds == 10) {
        for (auto [k, n] : count) EXPECT_EQ(n, 9) << "10 kinds over 30 triples: 9 each";
      }
    }
}

TEST(ModelDeal, RefusesWhatTheBoardRefuses) {
  std::mt19937_64 rng(1);
  EXPECT_TRUE(DealKinds(7, {1, 2, 3}, false, rng).empty());
  EXPECT_TRUE(DealKinds(6, {}, false, rng).empty());
  const std::vector<int> tut = DealKinds(6, {4, 5}, true, rng);
  ASSERT_EQ(tut.size(), 9u);
  EXPECT_EQ(tut[6], tut[7]);
  EXPECT_EQ(tut[7], tut[8]);
}

// The real board, seeded, deals exactly what the model deals from the same generator.
std::vector<int> BoardDeal(const std::string& json, uint64_t seed, int level, std::vector<int>* modelKinds) {
  bv::World world;
  world.random().seed(seed);
  RegisterBoardPrefabs(world);
  Config::ResetProcessState();
  Config::levelInPlay = level;
  LevelParse p = ParseLevelJson(json, "deal");
  EXPECT_TRUE(p.layout) << p.error;
  if (!p.layout) return {};
  bv::Object* inst = world.instantiate(*BuildLevelTemplate(world, *p.layout));
  world.frame(0.01);
  std::vector<int> board;
  for (const auto& r : inst->getComponent<GameLevelManager>()->listItemTileDatas)
    board.push_back(static_cast<int>(r.itemData->itemType));
  Config::levelInPlay = 0;

  std::mt19937_64 rng(seed);
  SkipFlyInDraws(rng);
  const Layout layout = LayoutOf(*p.layout, level);
  *modelKinds = DealKinds(layout.dealtCount(), p.layout->kinds, level == 1, rng);
  EXPECT_EQ(layout.size(), static_cast<int>(board.size()));
  return board;
}

TEST(ModelDeal, DrawForDrawAsTheBoard) {
  bv::log::setMinLevel(bv::LogLevel::Error);
  using brightvale::test::FloorSpec;
  struct Case {
    std::vector<FloorSpec> floors;
    std::string kinds;
    int level;
  } cases[] = {
      {{{{"####", "####", "####"}}, {{"###", "###", "###"}, 0.5f, 0.5f}}, "1,2,3,4,5,6,7", 5},
      {{{{"#########", "#########"}}}, "3,9,12", 30},
      {{{{"###", "###"}}, {{"..."}, 1, 0}}, "1,2,3", 1},  // level 1: the tutorial triple
      {{{{"######"}}, {{"###"}, 0.5f, 0}, {{"###"}, 0, 0.5f}},
       "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20",
       40},
  };
  for (const Case& c : cases)
    for (uint64_t seed : {1ull, 77ull, 123456789ull}) {
      std::vector<int> model;
      const std::vector<int> board =
          BoardDeal(brightvale::test::MakeLevelJson(c.floors, c.kinds), seed, c.level, &model);
      EXPECT_EQ(model, board) << "level " << c.level << " seed " << seed;
    }
  bv::log::setMinLevel(bv::LogLevel::Info);
}

}  // namespace
}  // namespace brightvale::model::test
