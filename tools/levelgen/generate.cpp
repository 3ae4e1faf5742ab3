#include "tools/levelgen/generate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "game/board/level_file.h"
#include "game/board/level_layout.h"
#include "game/board/model/deal.h"
#include "game/board/model/stack_visibility.h"
#include "tools/levelgen/tmj.h"

namespace brightvale::levelgen {

namespace {

// Measures a design as the game would read it; fills everything but the attempt counts.
void Measure(LevelResult& r, const std::string& text, int level, uint64_t seed, const SetOptions& options,
             bool keepTuning) {
  const std::string source = "DM_Level/Level" + std::to_string(level);
  LevelParse p = ParseLevelJson(text, source);
  if (!p.layout) {
    r.faults = {p.error};
    return;
  }
  r.faults = CheckLevelLayout(*p.layout, level);
  r.layout = model::LayoutOf(*p.layout, level);
  const model::Layout& layout = r.layout;
  r.tiles = layout.size();
  const model::Layout::Box b = layout.bounds();
  r.boardWidth = (b.maxX - b.minX) / model::Layout::kTileSize;
  r.boardHeight = (b.maxY - b.minY) / model::Layout::kTileSize;
  if (r.boardWidth > kBoardCols + 0.5 || r.boardHeight > kBoardRows + 0.5)
    r.faults.push_back("Level " + source + ": board of " + std::to_string(r.boardWidth) + " x " +
                       std::to_string(r.boardHeight) + " cells, beyond the board area");
  if (layout.size() > model::kMaxTiles) r.faults.push_back("Level " + source + ": too many tiles");
  r.hiddenTiles = static_cast<int>(model::HiddenTiles(layout).size());
  if (r.hiddenTiles > 0)
    r.faults.push_back("Level " + source + ": " + std::to_string(r.hiddenTiles) +
                       " covered tiles show no strip of their face");
  if (!r.faults.empty()) return;
  CalibrationOptions cal = options.calibration;
  cal.winnableTarget = WinnableTarget(level);
  MeterTuning shipped;
  shipped.timeA = p.layout->config.timeA;
  for (size_t i = 0; i < shipped.stars.size() && i < p.layout->config.listScrore_Stars.size(); ++i)
    shipped.stars[i] = p.layout->config.listScrore_Stars[i];
  r.stats = Calibrate(layout, p.layout->kinds, level, seed, cal, keepTuning ? &shipped : nullptr);
}

bool MetTarget(const LevelResult& r) {
  return r.faults.empty() && !r.stats.stoppedEarly && r.stats.winnableShare() >= WinnableTarget(r.level) &&
         r.stats.tuningFound;
}

uint64_t DealSeed(uint64_t setSeed, int level) { return LevelSeed(setSeed ^ 0x5deece66dull, level, 0); }

}  // namespace

namespace {

// The bot's win rate over the first `deals` calibration deals: a cheap look at difficulty.
double QuickBotRate(const std::string& text, int level, uint64_t seed, int deals) {
  LevelParse p = ParseLevelJson(text, "candidate");
  if (!p.layout) return -1;
  const model::Layout layout = model::LayoutOf(*p.layout, level);
  if (layout.size() > model::kMaxTiles) return -1;
  int wins = 0;
  for (int i = 0; i < deals; ++i) {
    std::mt19937_64 rng(DealRngSeed(seed, i));
    const std::vector<int> dealt = model::DealKinds(layout.dealtCount(), p.layout->kinds, level == 1, rng);
    wins += model::PlayOut(model::PlayState(layout, dealt)).won ? 1 : 0;
  }
  return static_cast<double>(wins) / deals;
}

struct Candidate {
  LevelDesign design;
  std::string tmj;
  double quickRate = 0;
  int distance = 0;  // how far the floors and kinds moved from the plan
};

}  // namespace

LevelResult GenerateLevel(int level, const SetOptions& options) {
  const uint64_t dealSeed = DealSeed(options.seed, level);
  if (level <= 4) {
    LevelResult r;
    r.level = level;
    r.attempts = 1;
    r.design = TutorialLevel(level);
    // The tutorials keep the default, gentle tuning: a first-time player stops to read the
    // bubbles and should not lose stars for it.
    r.tmj = WriteTmj(r.design);
    Measure(r, r.tmj, level, dealSeed, options, true);
    r.metTarget = MetTarget(r);
    return r;
  }

  const double target = BotWinTarget(level);
  LevelResult best;
  bool haveBest = false;
  int tried = 0;
  for (int a = 0; a < options.maxAttempts; ++a) {
    // Variations of the plan's floors and kinds; the bot says how hard each one feels.
    const LevelPlan base = PlanFor(level, a);
    std::vector<Candidate> cands;
    for (double tower : {0.0, 0.6, 1.0})
      for (int df : {0, -1, 1, 3})
        for (int dk : {0, -2, 2, -4}) {
          LevelPlan plan = base;
          plan.floors = std::clamp(plan.floors + df, 1, 8);
          plan.kinds = std::clamp(plan.kinds + dk, 3, 20);
          plan.towerBias = tower;
          Candidate c;
          c.design = DesignLevel(plan, LevelSeed(options.seed, level, a));
          c.tmj = WriteTmj(c.design);
          if (std::any_of(cands.begin(), cands.end(), [&](const Candidate& o) { return o.tmj == c.tmj; }))
            continue;
          c.quickRate = QuickBotRate(c.tmj, level, dealSeed, options.quickDeals);
          if (c.quickRate < 0) continue;
          c.distance = std::abs(df) + std::abs(dk) + (tower > 0 ? 1 : 0);
          cands.push_back(std::move(c));
        }
    std::stable_sort(cands.begin(), cands.end(), [&](const Candidate& x, const Candidate& y) {
      const double ex = std::fabs(x.quickRate - target), ey = std::fabs(y.quickRate - target);
      return ex != ey ? ex < ey : x.distance < y.distance;
    });
    // The closest one is measured in full; after a miss only easier-feeling ones follow.
    double failedAt = -1;
    int measured = 0;
    for (const Candidate& c : cands) {
      if (measured >= 3) break;
      if (failedAt >= 0 && c.quickRate <= failedAt) continue;
      LevelResult r;
      r.level = level;
      r.design = c.design;
      Measure(r, c.tmj, level, dealSeed, options, false);
      ++measured;
      ++tried;
      r.metTarget = MetTarget(r);
      const bool better =
          !haveBest || (r.metTarget && !best.metTarget) ||
          (r.metTarget == best.metTarget && r.stats.winnableShare() > best.stats.winnableShare());
      if (better) {
        best = std::move(r);
        haveBest = true;
      }
      if (best.metTarget) break;
      failedAt = c.quickRate;
    }
    if (best.metTarget) break;
  }
  best.attempts = tried;
  best.design.timeA = best.stats.tuning.timeA;
  best.design.stars.assign(best.stats.tuning.stars.begin(), best.stats.tuning.stars.end());
  best.tmj = WriteTmj(best.design);
  return best;
}

std::vector<LevelResult> GenerateSet(const SetOptions& options,
                                     const std::function<void(const LevelResult&)>& progress) {
  const int step = std::max(1, options.step);
  const int count = std::max(0, (options.to - options.from) / step + 1);
  std::vector<LevelResult> results(static_cast<size_t>(count));
  std::atomic<int> next{0};
  std::mutex report;
  auto work = [&] {
    for (int i = next++; i < count; i = next++) {
      results[static_cast<size_t>(i)] = GenerateLevel(options.from + i * step, options);
      if (progress) {
        std::lock_guard<std::mutex> lock(report);
        progress(results[static_cast<size_t>(i)]);
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < std::max(1, options.threads); ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  return results;
}

LevelResult MeasureLevelFile(const std::filesystem::path& file, int level, const SetOptions& options) {
  LevelResult r;
  r.level = level;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  r.tmj = text.str();
  r.attempts = 0;
  Measure(r, r.tmj, level, DealSeed(options.seed, level), options, true);
  // What the report shows about the design comes from the file's own properties.
  LevelParse p = ParseLevelJson(r.tmj, file.string());
  if (p.layout) {
    r.design.level = level;
    r.design.kinds = p.layout->kinds;
    r.design.timeA = p.layout->config.timeA;
    r.design.stars = p.layout->config.listScrore_Stars;
    r.design.floors.resize(p.layout->floors.size());
  }
  const nlohmann::json map = nlohmann::json::parse(r.tmj, nullptr, false);
  if (map.is_object() && map.contains("properties") && map["properties"].is_array())
    for (const auto& prop : map["properties"]) {
      if (!prop.is_object() || !prop.contains("value") || !prop["value"].is_string()) continue;
      const std::string name = prop.value("name", ""), value = prop["value"].get<std::string>();
      if (name == "shape") r.design.shape = value;
      if (name == "rules") r.design.rules = value;
      if (name == "mood")
        for (Mood m : {Mood::Tutorial, Mood::Easy, Mood::Normal, Mood::Hard, Mood::Boss})
          if (value == MoodName(m)) r.design.mood = m;
    }
  r.metTarget = MetTarget(r);
  return r;
}

}  // namespace brightvale::levelgen
