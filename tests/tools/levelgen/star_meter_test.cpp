#include "tools/levelgen/star_meter.h"

#include <gtest/gtest.h>

namespace brightvale::levelgen {
namespace {

std::vector<double> Every(double gap, int count) {
  std::vector<double> t;
  for (int i = 1; i <= count; ++i) t.push_back(gap * i);
  return t;
}

TEST(StarMeter, ReplaysTheMetersRules) {
  const MeterTuning standard;  // timeA 5, 0/25/50/75
  struct Case {
    const char* what;
    std::vector<double> triples;
    double end;
    int stars;
    float score;
  } cases[] = {
      {"a triple every 5 s never drains", Every(5, 40), 200, 3, 100},
      {"no triple: the third star holds at 31 s less a hair", {}, 30.99, 3, 100 - 25.99f},
      {"no triple: the third star is gone at 31 s (score 74)", {}, 31, 2, 74},
      {"no triple: the second goes at 56 s (score 49)", {}, 56, 1, 49},
      {"no triple: the first goes at 81 s (score 24)", {}, 81, 0, 24},
      {"no triple for 105 s: frozen at 0", {}, 200, 0, 0},
      // Down to 74 at 31 s, then triples every second: back up to 74.99, never 75.
      {"a lost star is never won back",
       [] {
         std::vector<double> t;
         for (int i = 0; i < 20; ++i) t.push_back(31 + i * 0.5);
         return t;
       }(),
       41, 2, 74.99f},
      {"frozen at 0: triples no longer count", {110, 111, 112}, 112, 0, 0},
  };
  for (const Case& c : cases) {
    const MeterResult r = RunStarMeter(c.triples, c.end, standard);
    EXPECT_EQ(r.stars, c.stars) << c.what;
    EXPECT_NEAR(r.score, c.score, 1e-3) << c.what;
  }
}

TEST(StarMeter, GraceAndThresholdsAreTheLevels) {
  MeterTuning t;
  t.timeA = 2;
  t.stars = {0, 10, 40, 90};
  // Triples 4 s apart: 2 s of drain each, 3 points back: no net loss from 100.
  EXPECT_EQ(RunStarMeter(Every(4, 30), 120, t).stars, 3);
  // 7 s apart: 5 s of drain, 3 back. 100, 98, 96, 94; the fourth gap drains to 89 and takes
  // the third star; the next triple would make 92 but is held at 89.99; then 87.99, 85.99.
  const MeterResult r = RunStarMeter(Every(7, 6), 42, t);
  EXPECT_EQ(r.stars, 2);
  EXPECT_NEAR(r.score, 85.99f, 1e-3);
}

}  // namespace
}  // namespace brightvale::levelgen
