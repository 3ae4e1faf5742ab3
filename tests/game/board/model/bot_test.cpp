#include "game/board/model/bot.h"

#include <gtest/gtest.h>

#include "tests/game/board/model/model_cases.h"

namespace brightvale::model::test {
namespace {

// Positions reached by tapping a flat row; what the bot takes next.
TEST(ModelBot, PrefersTriplesThenReadyPairsThenFreeClears) {
  struct Case {
    const char* what;
    std::string row;
    std::vector<int> before;
    char expectKind;
    bool obvious;
  } cases[] = {
      {"completes the triple", "AABBCCABC", {0, 1}, 'A', true},
      {"pairs a kind whose third is free", "ABCAABBCC", {0}, 'A', true},
      {"opens a kind it can clear from free tiles", "ABBBCCACD", {}, 'B', true},
  };
  for (const Case& c : cases) {
    const Deal d = Make({{{c.row}}});
    PlayState s(d.layout, d.kinds);
    for (int t : c.before) ASSERT_NE(s.tap(t), TapOutcome::Refused);
    const BotTap tap = ChooseTap(s);
    ASSERT_GE(tap.tile, 0) << c.what;
    EXPECT_EQ(s.kind(tap.tile), 1 + (c.expectKind - 'A')) << c.what;
    EXPECT_EQ(tap.obvious, c.obvious) << c.what;
  }
}

TEST(ModelBot, DigsForTheKindsInTheBar) {
  // Bar: A. Free: B (over the other As) and C (over nothing useful); no kind can be cleared.
  const Deal d = Make({{{"AADDCB"}}, {{"B.C"}, -1.5f, 0}, {{"A"}, 1, 0}});
  PlayState s(d.layout, d.kinds);
  ASSERT_EQ(s.tap(d.layout.size() - 1), TapOutcome::Placed);  // the lone A on top
  const BotTap tap = ChooseTap(s);
  ASSERT_GE(tap.tile, 0);
  EXPECT_FALSE(tap.obvious);
  EXPECT_EQ(tap.tile, 6) << "the floor-1 B that uncovers the As";
}

TEST(ModelBot, WinsEasyDealsAndStopsWhenNothingIsAllowed) {
  const Deal easy = Make({{{"ABCDEA", "BCDEAB"}}, {{"CDE"}, 0.5f, -0.5f}});
  const BotRun run = PlayOut(PlayState(easy.layout, easy.kinds));
  EXPECT_TRUE(run.won);
  EXPECT_EQ(run.taps.size(), 15u);
  EXPECT_EQ(run.triples, 5);
  EXPECT_TRUE(ReplayWins(easy, [&] {
    std::vector<int> taps;
    for (const BotTap& t : run.taps) taps.push_back(t.tile);
    return taps;
  }()));

  const Deal trap = Stacks({"ABCDEFGABCDEFGABCDEFG"});
  const BotRun lost = PlayOut(PlayState(trap.layout, trap.kinds));
  EXPECT_FALSE(lost.won);
  PlayState s(trap.layout, trap.kinds);
  for (int t = 20; t >= 14; --t) s.tap(t);
  EXPECT_EQ(ChooseTap(s).tile, -1) << "the game is lost";
}

}  // namespace
}  // namespace brightvale::model::test
