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
    EXPECT_GE(r.stats.threeStarsGood, 0.8) << r.level;
    EXPECT_GE(r.stats.oneStarAverage, 0.99) << r.level;
    EXPECT_GE(r.stats.oneStarSlow, 0.9) << r.level;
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
  // Opens a kind (1.8 s), pairs it (0.9 s), completes it (0.9 s), opens another.
  run.taps = {
      {0, true, false, true}, {1, true, false, false}, {2, true, true, false}, {3, false, false, true}};
  double end = 0;
  const std::vector<double> triples = TripleTimes(run, kGoodPace, 1, &end);
  ASSERT_EQ(triples.size(), 1u);
  EXPECT_DOUBLE_EQ(triples[0], 1.8 + 0.9 + 0.9 + kFlightSeconds);
  EXPECT_DOUBLE_EQ(end, 1.8 + 0.9 + 0.9 + 1.8 + kFlightSeconds);
  const std::vector<double> slow = TripleTimes(run, kGoodPace, 2, &end);
  EXPECT_DOUBLE_EQ(slow[0], 2 * 3.6 + kFlightSeconds);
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
