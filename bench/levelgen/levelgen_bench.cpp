// The level set's costs, each against a naive baseline in the same run:
// - deciding 150-tile deals: the solver against a plain depth-first search that only
//   remembers dead positions; both get one second a deal; counters give the distribution;
// - generating and calibrating levels: two threads against one;
// - checking the 1000 shipped files: parse and check against only reading them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "game/board/level_file.h"
#include "game/board/level_layout.h"
#include "game/board/model/bot.h"
#include "game/board/model/deal.h"
#include "game/board/model/solver.h"
#include "tools/levelgen/generate.h"

namespace {

using namespace brightvale;
using Clock = std::chrono::steady_clock;

struct Deal {
  model::Layout layout;
  std::vector<int> kinds;
};

// Deals of the shipped levels that hold 141 to 159 tiles: ten per level (at most 120),
// and, for the hard part of the work, 100 deals the bot loses.
struct DealSets {
  std::vector<Deal> any, botLost;
};

const DealSets& Deals150() {
  static const DealSets sets = [] {
    DealSets out;
    for (int n = 1; n <= 1000 && (out.any.size() < 120 || out.botLost.size() < 100); ++n) {
      LevelParse p =
          ParseLevelFile(std::filesystem::path(BV_LEVELS_DIR) / ("Level" + std::to_string(n) + ".tmj"), "b");
      if (!p.layout) continue;
      model::Layout L = model::LayoutOf(*p.layout, n);
      if (L.size() < 141 || L.size() > 159) continue;
      for (uint64_t s = 1; s <= 40; ++s) {
        std::mt19937_64 rng(s * 7919 + static_cast<uint64_t>(n));
        Deal d{L, model::DealKinds(L.dealtCount(), p.layout->kinds, n == 1, rng)};
        const bool lost = !model::PlayOut(model::PlayState(d.layout, d.kinds)).won;
        if (s <= 10 && out.any.size() < 120) out.any.push_back(d);
        if (lost && out.botLost.size() < 100) out.botLost.push_back(d);
      }
    }
    return out;
  }();
  return sets;
}

void Distribution(benchmark::State& state, std::vector<double> seconds, int decided) {
  std::sort(seconds.begin(), seconds.end());
  const auto at = [&](double q) {
    return seconds[std::min(seconds.size() - 1, static_cast<size_t>(q * seconds.size()))];
  };
  state.counters["deals"] = static_cast<double>(seconds.size());
  state.counters["decided"] = decided;
  state.counters["median_ms"] = 1000 * at(0.5);
  state.counters["p90_ms"] = 1000 * at(0.9);
  state.counters["p99_ms"] = 1000 * at(0.99);
  state.counters["max_ms"] = 1000 * seconds.back();
}

const std::vector<Deal>& Pick(int set) { return set == 0 ? Deals150().any : Deals150().botLost; }

// Arg 0: deals of any kind; arg 1: deals the bot loses.
void BM_Solver150(benchmark::State& state) {
  const auto& deals = Pick(static_cast<int>(state.range(0)));
  if (deals.empty()) {
    state.SkipWithError("no 150-tile levels in the shipped set");
    return;
  }
  for (auto _ : state) {
    std::vector<double> seconds;
    int decided = 0;
    for (const Deal& d : deals) {
      const model::SolveResult r = model::Solve(d.layout, d.kinds, {0, 1.0});
      seconds.push_back(r.seconds);
      decided += r.verdict != model::Verdict::Unknown ? 1 : 0;
    }
    Distribution(state, seconds, decided);
  }
}

// Depth-first over every free tile, lowest index first, remembering dead positions.
struct Naive {
  std::set<std::array<uint64_t, 4>> dead;
  Clock::time_point until;
  bool timedOut = false;
  bool win(const model::PlayState& s) {
    if (s.won()) return true;
    if (s.lost() || timedOut) return false;
    if (Clock::now() > until) {
      timedOut = true;
      return false;
    }
    if (dead.count(s.boardSet().words)) return false;
    for (int t : s.freeTiles()) {
      model::PlayState next = s;
      if (next.tap(t) != model::TapOutcome::Refused && win(next)) return true;
    }
    if (!timedOut) dead.insert(s.boardSet().words);
    return false;
  }
};

void BM_NaiveSearch150(benchmark::State& state) {
  const auto& deals = Pick(static_cast<int>(state.range(0)));
  if (deals.empty()) {
    state.SkipWithError("no 150-tile levels in the shipped set");
    return;
  }
  for (auto _ : state) {
    std::vector<double> seconds;
    int decided = 0;
    // A quarter of the deals: the baseline spends its full second on most of them.
    for (size_t i = 0; i < deals.size(); i += 4) {
      Naive n;
      const auto t0 = Clock::now();
      n.until = t0 + std::chrono::seconds(1);
      n.win(model::PlayState(deals[i].layout, deals[i].kinds));
      seconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
      decided += n.timedOut ? 0 : 1;
    }
    Distribution(state, seconds, decided);
  }
}

void BM_GenerateLevels(benchmark::State& state) {
  levelgen::SetOptions o;
  o.from = 500;
  o.to = 519;
  o.threads = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(levelgen::GenerateSet(o));
  state.counters["levels"] = 20;
  state.counters["s_per_level"] =
      benchmark::Counter(20, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<std::filesystem::path> LevelFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(BV_LEVELS_DIR))
    if (e.path().extension() == ".tmj") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

void BM_CheckShippedLevels(benchmark::State& state) {
  const auto files = LevelFiles();
  for (auto _ : state) {
    int faults = 0;
    for (const auto& f : files) {
      const int n = LevelNumberFromPath("DM_Level/" + f.stem().string());
      LevelParse p = ParseLevelFile(f, "DM_Level/" + f.stem().string());
      faults += p.layout ? static_cast<int>(CheckLevelLayout(*p.layout, n).size()) : 1;
    }
    benchmark::DoNotOptimize(faults);
  }
  state.counters["files"] = static_cast<double>(files.size());
}

void BM_ReadShippedLevels(benchmark::State& state) {
  const auto files = LevelFiles();
  for (auto _ : state) {
    size_t bytes = 0;
    for (const auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::stringstream buf;
      buf << in.rdbuf();
      bytes += buf.str().size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["files"] = static_cast<double>(files.size());
}

BENCHMARK(BM_Solver150)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NaiveSearch150)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GenerateLevels)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CheckShippedLevels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadShippedLevels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
