#include "game/board/model/play_state.h"

#include <gtest/gtest.h>

#include "tests/game/board/model/model_cases.h"

namespace brightvale::model::test {
namespace {

std::vector<int> BarKinds(const PlayState& s) {
  std::vector<int> out;
  for (int t : s.bar()) out.push_back(s.kind(t));
  return out;
}

// One flat row, so every tile is free; taps by index, left to right.
TEST(ModelPlay, BarInsertsAfterTheLastOfAKindAndRemovesTriples) {
  constexpr int A = 1, B = 2, C = 3, D = 4;
  struct Case {
    const char* what;
    std::string row;
    std::vector<int> taps;
    std::vector<int> bar;
    TapOutcome last;
  } cases[] = {
      {"a second B goes after the last B", "ABBCBDAAC", {0, 1, 3, 2}, {A, B, B, C}, TapOutcome::Placed},
      {"a new kind goes at the end", "ABBCDAABC", {0, 1, 2, 3, 4}, {A, B, B, C, D}, TapOutcome::Placed},
      {"the third A removes only the As", "AABABB", {0, 1, 2, 3}, {B}, TapOutcome::Triple},
      {"six singles and a new kind lose",
       "ABCDEFGAABBCCDDEEFFGG",
       {0, 1, 2, 3, 4, 5, 6},
       {1, 2, 3, 4, 5, 6, 7},
       TapOutcome::Lost},
      {"a seventh tile that completes a triple does not lose",
       "AABCDEAFBBCCDDEEFF",
       {0, 1, 2, 3, 4, 5, 6},
       {2, 3, 4, 5},
       TapOutcome::Triple},
      {"the last triple wins", "AAA", {0, 1, 2}, {}, TapOutcome::Won},
  };
  for (const Case& c : cases) {
    const Deal d = Make({{{c.row}}});
    PlayState s(d.layout, d.kinds);
    TapOutcome last = TapOutcome::Refused;
    for (int t : c.taps) last = s.tap(t);
    EXPECT_EQ(last, c.last) << c.what;
    EXPECT_EQ(BarKinds(s), c.bar) << c.what;
  }
}

TEST(ModelPlay, CoveredGoneAndLostRefuseTaps) {
  // A floor-1 tile half a cell right covers the two tiles under it.
  const Deal d = Make({{{"AAB"}}, {{"B"}, 0.5f, 0}});
  PlayState s(d.layout, d.kinds);
  ASSERT_EQ(s.freeTiles(), (std::vector<int>{0, 3}));
  EXPECT_EQ(s.tap(1), TapOutcome::Refused);
  EXPECT_EQ(s.wouldFree(3), 2);
  EXPECT_EQ(s.tap(3), TapOutcome::Placed);
  EXPECT_EQ(s.freeTiles(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(s.tap(3), TapOutcome::Refused) << "gone";
  EXPECT_EQ(s.taps(), 1);

  const Deal seven = Make({{{"ABCDEFGAABBCCDDEEFFGG"}}});
  PlayState lost(seven.layout, seven.kinds);
  for (int t = 0; t < 7; ++t) lost.tap(t);
  ASSERT_TRUE(lost.lost());
  EXPECT_EQ(lost.tap(7), TapOutcome::Refused);
  EXPECT_EQ(lost.tilesOnBoard(), 14);
}

}  // namespace
}  // namespace brightvale::model::test
