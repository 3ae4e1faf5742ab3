#include "game/board/model/solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "game/board/model/bot.h"
#include "game/board/model/deal.h"
#include "tests/game/board/model/model_cases.h"

namespace brightvale::model::test {
namespace {

constexpr long long kAny = -1;

struct KnownCase {
  const char* what;
  Deal deal;
  Verdict verdict;
  long long winningOrders;  // kAny: not checked
};

std::vector<KnownCase> KnownCases() {
  return {
      {"one free triple", Make({{{"AAA"}}}), Verdict::Winnable, 6},
      {"one column sorted by kind", Stacks({"AAABBBCCC"}), Verdict::Winnable, 1},
      {"one column of seven kinds in turn: the bar fills", Stacks({"ABCDEFGABCDEFGABCDEFG"}),
       Verdict::Unwinnable, 0},
      {"two columns, one winning order", Stacks({"AGEBFFEAAEB", "GBCCFCDDGD"}), Verdict::Winnable, 1},
      {"three columns, one winning order", Stacks({"DFFBGGF", "DBGEECAC", "AADCEB"}), Verdict::Winnable, 1},
      {"pyramid with six free tiles and no way through",
       Make({{{"BGEF", "EFCA", "CGBD"}}, {{"DDE", "ABG"}, 0.5f, 0.5f}, {{"FAC"}}}), Verdict::Unwinnable, 0},
      {"a roof over each column", Make({{{"ABC", "ABC"}}, {{"ABC"}, 0, -0.5f}}), Verdict::Winnable, kAny},
  };
}

TEST(ModelSolver, KnownLayouts) {
  for (const KnownCase& c : KnownCases()) {
    PlayState s(c.deal.layout, c.deal.kinds);
    const SolveResult r = Solve(s, {});
    EXPECT_EQ(r.verdict, c.verdict) << c.what;
    if (r.verdict == Verdict::Winnable) {
      EXPECT_TRUE(ReplayWins(c.deal, r.taps)) << c.what;
    }
    const OracleAnswer o = Oracle(s, true);
    EXPECT_EQ(o.winnable, c.verdict == Verdict::Winnable) << c.what << ": the case itself is wrong";
    if (c.winningOrders != kAny) {
      EXPECT_EQ(o.winningOrders, c.winningOrders) << c.what;
    }
  }
}

// Small random deals with a tight bar (seven to nine kinds in 21 to 27 tiles, stacked in
// columns or in a half-shifted pyramid): the solver agrees with exhaustive search on every
// one, and its taps win.
Deal RandomTightDeal(std::mt19937_64& rng) {
  const int kinds = 7 + static_cast<int>(rng() % 3);
  std::string all;
  for (int k = 0; k < kinds; ++k) all += std::string(3, static_cast<char>('A' + k));
  std::shuffle(all.begin(), all.end(), rng);
  if (rng() % 2 == 0) {
    std::vector<std::string> columns(2 + rng() % 2);
    for (char c : all) columns[rng() % columns.size()] += c;
    return Stacks(columns);
  }
  // Pyramid 4 x 3, 3 x 2 half a cell up and right, a row straight on top; tiles beyond 21
  // go in rows below the pyramid.
  std::vector<std::string> base{all.substr(0, 4), all.substr(4, 4), all.substr(8, 4)};
  for (size_t i = 21; i < all.size(); i += 4) base.push_back((all.substr(i, 4) + "....").substr(0, 4));
  return Make({{base}, {{all.substr(12, 3), all.substr(15, 3)}, 0.5f, 0.5f}, {{all.substr(18, 3)}}});
}

TEST(ModelSolver, AgreesWithExhaustiveSearch) {
  std::mt19937_64 rng(2024);
  int wins = 0, losses = 0;
  for (int round = 0; round < 300; ++round) {
    const Deal d = RandomTightDeal(rng);
    const PlayState s(d.layout, d.kinds);
    const SolveResult r = Solve(s, {});
    const bool truth = Oracle(s).winnable;
    ASSERT_EQ(r.verdict, truth ? Verdict::Winnable : Verdict::Unwinnable) << "round " << round;
    if (truth) {
      EXPECT_TRUE(ReplayWins(d, r.taps)) << "round " << round;
      ++wins;
    } else {
      ++losses;
    }
    // The bot never wins what cannot be won, and its taps are all allowed.
    const BotRun bot = PlayOut(s);
    PlayState replay = s;
    for (const BotTap& t : bot.taps) ASSERT_NE(replay.tap(t.tile), TapOutcome::Refused) << "round " << round;
    EXPECT_EQ(replay.won(), bot.won);
    if (bot.won) {
      EXPECT_TRUE(truth) << "round " << round;
    }
  }
  // Both answers must have been exercised for the agreement to mean anything.
  EXPECT_GT(wins, 30);
  EXPECT_GT(losses, 30);
}

TEST(ModelSolver, MidGameAndFinishedPositions) {
  const Deal d = Stacks({"AAABBBCCC"});
  PlayState s(d.layout, d.kinds);
  s.tap(8);  // the column's top
  s.tap(7);
  const SolveResult r = Solve(s, {});
  ASSERT_EQ(r.verdict, Verdict::Winnable);
  EXPECT_EQ(r.taps.size(), 7u);
  for (int t : r.taps) s.tap(t);
  EXPECT_TRUE(s.won());
  EXPECT_EQ(Solve(s, {}).verdict, Verdict::Winnable) << "already won";

  const Deal seven = Stacks({"ABCDEFGABCDEFGABCDEFG"});
  PlayState lost(seven.layout, seven.kinds);
  for (int t = 20; t >= 14; --t) lost.tap(t);
  ASSERT_TRUE(lost.lost());
  EXPECT_EQ(Solve(lost, {}).verdict, Verdict::Unwinnable);
}

TEST(ModelSolver, BudgetGivesAnHonestUnknown) {
  // Wide and deep: far more positions than a hundred nodes can cover.
  std::vector<LayoutFloor> floors;
  for (int f = 0; f < 6; ++f) {
    LayoutFloor lf{0.5f * static_cast<float>(f % 2), 0.5f * static_cast<float>(f % 2), {}};
    for (int x = 0; x < 6; ++x)
      for (int y = 0; y < 5; ++y) lf.cells.push_back({x, y});
    floors.push_back(lf);
  }
  const Layout layout = Layout::fromFloors(floors);
  std::vector<int> kinds;
  for (int k = 1; k <= 20; ++k) kinds.push_back(k);
  std::mt19937_64 rng(5);
  const std::vector<int> dealt = DealKinds(layout.size(), kinds, false, rng);
  const SolveResult r = Solve(layout, dealt, {100, 0});
  EXPECT_EQ(r.verdict, Verdict::Unknown);
  EXPECT_EQ(r.nodes, 100);
  EXPECT_TRUE(r.taps.empty());
}

}  // namespace
}  // namespace brightvale::model::test
