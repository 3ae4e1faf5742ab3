#include "tools/levelgen/generate.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/image_io.h"
#include "game/board/level_file.h"
#include "game/board/model/bot.h"
#include "tools/levelgen/calibrate.h"
#include "tools/levelgen/report.h"

namespace brightvale::levelgen {
namespace {

SetOptions Small(int from, int to, int threads) {
  SetOptions o;
  o.seed = 4242;
  o.from = from;
  o.to = to;
  o.threads = threads;
  o.maxAttempts = 2;
  o.quickDeals = 8;
  o.calibration.deals = 24;
  o.calibration.solverNodes = 20000;
  return o;
}

TEST(GenerateSet, SameFilesWhateverTheThreadCount) {
  const std::vector<LevelResult> one = GenerateSet(Small(1, 9, 1));
  const std::vector<LevelResult> three = GenerateSet(Small(1, 9, 3));
  ASSERT_EQ(one.size(), 9u);
  ASSERT_EQ(three.size(), 9u);
  for (size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(one[i].level, static_cast<int>(i) + 1);
    EXPECT_EQ(one[i].tmj, three[i].tmj) << "level " << one[i].level;
    EXPECT_TRUE(one[i].faults.empty()) << one[i].level;
  }
}

TEST(GenerateSet, LevelsMeetTheirTargetsAndCarryTheirTuning) {
  const std::vector<LevelResult> levels = GenerateSet(Small(18, 23, 2));
  for (const LevelResult& r : levels) {
    EXPECT_TRUE(r.metTarget) << r.level;
    EXPECT_GE(r.stats.winnableShare(), WinnableTarget(r.level)) << r.level;
    // The file holds the tuning the calibration chose, and the choice meets its own rules.
    EXPECT_NE(r.tmj.find("\"timeA\", \"type\": \"float\", \"value\": "), std::string::npos);
    LevelParse p = ParseLevelJson(r.tmj, "t");
    ASSERT_TRUE(p.layout) << p.error;
    EXPECT_FLOAT_EQ(p.layout->config.timeA, r.stats.tuning.timeA);
    EXPECT_FLOAT_EQ(p.layout->config.listScrore_Stars[3], r.stats.tuning.stars[3]);
    EXPECT_GE(p.layout->config.timeA, 3.0f) << r.level;
    EXPECT_TRUE(MeetsStarTargets(r.stats.stars, r.stats.tuning, TargetsFor(r.design.mood))) << r.level;
  }
}

TEST(GenerateSet, TutorialsKeepTheGentleDefaultTuning) {
  for (int level = 1; level <= 4; ++level) {
    LevelParse p = ParseLevelJson(GenerateLevel(level, Small(level, level, 1)).tmj, "t");
    ASSERT_TRUE(p.layout) << p.error;
    const ConfigLevelGame defaults;
    EXPECT_FLOAT_EQ(p.layout->config.timeA, defaults.timeA) << level;
    EXPECT_EQ(p.layout->config.listScrore_Stars, defaults.listScrore_Stars) << level;
  }
}

TEST(Calibration, PlayerModelTimesTheBotsTaps) {
  model::BotRun run;
  // Opens a kind, pairs it, completes it (uncovering a new picture), then a tap that needs
  // thought and opens another kind.
  run.taps = {
      {0, true, false, true}, {1, true, false, false}, {2, true, true, false}, {3, false, false, true}};
  const std::vector<bool> fresh = {false, false, true, false};
  for (const PlayerPace& p : kPaces) {
    const Timeline t = TimeRun(run, fresh, p);
    ASSERT_EQ(t.triples.size(), 1u) << p.name;
    const double third = p.firstLook + (p.tap + p.search) + p.tap + p.tap;
    EXPECT_DOUBLE_EQ(t.triples[0], third + kFlightSeconds) << p.name;
    EXPECT_DOUBLE_EQ(t.end, third + p.newKind + p.tap + p.search + p.think + kFlightSeconds) << p.name;
  }
}

TEST(Calibration, TargetsAskLessOfAverageOnHardLevels) {
  struct Case {
    Mood mood;
    double averageThree;
  } cases[] = {
      {Mood::Tutorial, 0.8}, {Mood::Easy, 0.8}, {Mood::Normal, 0.8}, {Mood::Hard, 0.5}, {Mood::Boss, 0.5}};
  for (const Case& c : cases) {
    const StarTargets t = TargetsFor(c.mood);
    EXPECT_DOUBLE_EQ(t.averageThree, c.averageThree) << MoodName(c.mood);
    EXPECT_DOUBLE_EQ(t.goodThree, 0.9);
    EXPECT_DOUBLE_EQ(t.relaxedOne, 1.0);
    EXPECT_FLOAT_EQ(t.minGrace, 3);
  }
  // A tuning is judged by every target at once: one share short, or a short grace, misses.
  StarShares s;
  for (auto& pace : s.atLeast) pace = {1, 1, 1};
  const MeterTuning fine{3, {0, 25, 50, 75}};
  EXPECT_TRUE(MeetsStarTargets(s, fine, TargetsFor(Mood::Normal)));
  EXPECT_FALSE(MeetsStarTargets(s, MeterTuning{2.5f, {0, 25, 50, 75}}, TargetsFor(Mood::Normal)));
  s.atLeast[0][0] = 0.99;  // a relaxed winner without a star
  EXPECT_FALSE(MeetsStarTargets(s, fine, TargetsFor(Mood::Normal)));
}

TEST(Report, WritesTheCsvAndTheCharts) {
  const std::vector<LevelResult> levels = GenerateSet(Small(1, 6, 2));
  const auto dir = std::filesystem::temp_directory_path() / "bv_levelgen_report_test";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(WriteCsv(levels, dir / "levels.csv"));
  ASSERT_TRUE(WriteCurveChart(levels, dir / "curve.png"));
  ASSERT_TRUE(WriteContactSheet(levels, dir / "sheet.png", 3));
  std::ifstream csv(dir / "levels.csv");
  int lines = 0;
  for (std::string line; std::getline(csv, line);) ++lines;
  EXPECT_EQ(lines, 7) << "a header and a line per level";
  bv::Image sheet;
  ASSERT_TRUE(bv::loadPng(dir / "sheet.png", sheet));
  EXPECT_EQ(sheet.width, 3 * 96);
  EXPECT_EQ(sheet.height, 2 * (96 + 14));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace brightvale::levelgen
