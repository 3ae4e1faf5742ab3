// The board's budgets on the largest board (300 tiles, 8 floors, half-cell shifts):
//   Build      instantiating the level through its set-up frame (reading the maps,
//              dealing, creating the 300 tiles)                          budget 5 ms
//   Resting    one frame with every tile resting in play                 budget 0.2 ms
//   FlyIn      one frame while all 300 tiles fly in                      budget 0.2 ms
//   TapFrame   the frame in which a tap is routed, accepted and slotted, minus the
//              frame just before it without a tap                        budget 50 us
//   TapDirect  SetTouchItemTile on an uncovered tile, up to MOVE_TO_SLOT with its slot
//              made                                                      budget 50 us
// Each runs twice in the same run: on the uniform-grid broadphase the game uses
// ("Grid") and on the deliberately naive all-pairs one ("AllPairs"), which re-tests every
// trigger pair every step and scans every area for a tap. The ratio is naive / grid.
// Only the work under test is timed (manual time): building between fly-ins, emptying
// the bar between taps and settling frames are not. Figures are medians over
// repetitions (5 unless --benchmark_repetitions says otherwise); a tap's own cost is the
// per-run median of each tap frame minus the plain frame just before it. The table
// after the benchmark output puts each figure next to its baseline and budget.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/board/board_rig.h"

namespace {

using brightvale::ItemTile;
using brightvale::bench::BoardRig;
using Clock = std::chrono::steady_clock;

// All tiles fly between the last floor's start (0.28 s) and the first floor's landing (1 s).
constexpr double kAllFlyingFrom = 0.30, kAllFlyingUntil = 0.99;
constexpr int kTaps = 400;

template <class F>
double Timed(F&& f) {
  const auto t0 = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The timed steps, kept out of line so a profiler can collect them alone
// (valgrind --tool=callgrind --toggle-collect='*TimeFrame*').
[[gnu::noinline]] double TimeFrame(BoardRig& rig) {
  return Timed([&] { rig.Frame(); });
}
[[gnu::noinline]] double TimeBuild(BoardRig& rig) {
  return Timed([&] { rig.Build(); });
}
[[gnu::noinline]] double TimeTouch(ItemTile& tile) {
  return Timed([&] { tile.SetTouchItemTile(); });
}

bool Fail(benchmark::State& state, const BoardRig& rig) {
  state.SkipWithError(rig.error().empty() ? "board rig failed" : rig.error().c_str());
  return false;
}

bool RestingBoard(benchmark::State& state, BoardRig& rig) {
  if (!rig.error().empty()) return Fail(state, rig);
  rig.Build();
  if (!rig.BuiltWholeBoard() || !rig.UntilResting()) return Fail(state, rig);
  return true;
}

void Build(benchmark::State& state, bv::Broadphase broadphase) {
  BoardRig rig(broadphase);
  if (!rig.error().empty()) {
    Fail(state, rig);
    return;
  }
  bool checked = false;
  for (auto _ : state) {
    rig.Teardown();
    state.SetIterationTime(TimeBuild(rig));
    if (!checked && !rig.BuiltWholeBoard()) {
      Fail(state, rig);
      break;
    }
    checked = true;
  }
  // A teardown that leaked would make every later build slower than the first.
  rig.Teardown();
  state.counters["left_tweens"] = static_cast<double>(rig.world().tweens().count());
  state.counters["left_routines"] = static_cast<double>(rig.world().routines().count());
}

void Resting(benchmark::State& state, bv::Broadphase broadphase) {
  BoardRig rig(broadphase);
  if (!RestingBoard(state, rig)) return;
  for (auto _ : state) state.SetIterationTime(TimeFrame(rig));
  state.counters["tweens"] = static_cast<double>(rig.world().tweens().count());
  state.counters["routines"] = static_cast<double>(rig.world().routines().count());
}

void FlyIn(benchmark::State& state, bv::Broadphase broadphase) {
  BoardRig rig(broadphase);
  if (!rig.error().empty()) {
    Fail(state, rig);
    return;
  }
  double builtAt = 0;
  bool checked = false;
  size_t tweens = 0;
  for (auto _ : state) {
    if (!rig.Built() || rig.Now() + BoardRig::kDt - builtAt > kAllFlyingUntil) {
      if (rig.Built() && !checked) {
        // The last timed frame must still have had every tile in the air.
        if (rig.CountInState(brightvale::Config::ITEMTILE_STATE::START_TO_FLOOR) !=
            brightvale::bench::kLargestBoardTiles) {
          state.SkipWithError("tiles landed inside the timed fly-in window");
          break;
        }
        checked = true;
      }
      rig.Teardown();
      rig.Build();
      builtAt = rig.Now();
      if (!rig.BuiltWholeBoard()) {
        Fail(state, rig);
        break;
      }
      while (rig.Now() - builtAt < kAllFlyingFrom) rig.Frame();
    }
    state.SetIterationTime(TimeFrame(rig));
    tweens = std::max(tweens, rig.world().tweens().count());
  }
  state.counters["tweens"] = static_cast<double>(tweens);
}

// Taps each tappable tile in turn, then puts it back; the same board serves every tap.
template <class Measure>
void TapEach(benchmark::State& state, BoardRig& rig, Measure measure) {
  const std::vector<ItemTile*> tiles = rig.TappableTiles();
  if (tiles.empty()) {
    state.SkipWithError("no tappable tile on the board");
    return;
  }
  state.counters["tappable"] = static_cast<double>(tiles.size());
  size_t next = 0;
  for (auto _ : state) {
    ItemTile& tile = *tiles[next++ % tiles.size()];
    rig.Frames(2);  // the previous tap's slot is freed, its tile covers its floor again
    state.SetIterationTime(measure(tile));
    if (!rig.Slotted(tile)) {
      state.SkipWithError("the tap did not move the tile into the bar");
      break;
    }
    rig.ReturnBarToBoard();
  }
}

void TapFrame(benchmark::State& state, bv::Broadphase broadphase) {
  BoardRig rig(broadphase);
  if (!RestingBoard(state, rig)) return;
  std::vector<double> plain, extra;
  plain.reserve(kTaps);
  extra.reserve(kTaps);
  TapEach(state, rig, [&](ItemTile& tile) {
    const double without = TimeFrame(rig);
    rig.PostTap(tile);
    const double with = TimeFrame(rig);
    plain.push_back(without);
    // Paired with the frame just before, so drifting machine load cancels out.
    extra.push_back(with - without);
    return with;
  });
  state.counters["plain_us"] = Median(plain) * 1e6;
  state.counters["tap_us"] = Median(extra) * 1e6;
}

void TapDirect(benchmark::State& state, bv::Broadphase broadphase) {
  BoardRig rig(broadphase);
  if (!RestingBoard(state, rig)) return;
  TapEach(state, rig, [](ItemTile& tile) { return TimeTouch(tile); });
}

const char* NameOf(bv::Broadphase b) { return b == bv::Broadphase::Grid ? "Grid" : "AllPairs"; }

// Keeps each run's time and counters (the medians when repeated) for the table.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;

  struct Figures {
    double us = 0;
    std::map<std::string, double> counters;
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const std::string name = r.run_name.function_name;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (!median && (r.run_type == Run::RT_Aggregate || figures.count(name))) continue;
      if (r.error_occurred) continue;
      Figures& f = figures[name];
      f.us = r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
             benchmark::GetTimeUnitMultiplier(r.time_unit);
      f.counters.clear();
      for (const auto& [k, c] : r.counters) f.counters[k] = c.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  const Figures* find(const std::string& name) const {
    auto it = figures.find(name);
    return it == figures.end() ? nullptr : &it->second;
  }

  std::map<std::string, Figures> figures;
};

void PrintRow(const char* what, double ours, double naive, double budgetUs) {
  std::printf("  %-34s %10.1f us %12.1f us %7.2fx %9.0f us  %s\n", what, ours, naive,
              ours > 0 ? naive / ours : 0.0, budgetUs, ours <= budgetUs ? "met" : "MISSED");
}

void PrintTable(const MedianReporter& rep) {
  std::printf("\nLargest board (300 tiles, 8 floors), medians; naive = all-pairs broadphase:\n");
  std::printf("  %-34s %13s %15s %8s %12s\n", "", "grid", "naive", "ratio", "budget");
  struct Row {
    const char* what;
    const char* bench;
    const char* counter;  // nullptr: the run's time
    double budgetUs;
  };
  const Row rows[] = {
      {"build: instantiate + set-up frame", "Build", nullptr, 5000},
      {"frame, 300 tiles resting", "Resting", nullptr, 200},
      {"frame, 300 tiles flying in", "FlyIn", nullptr, 200},
      {"tap: frame with tap - without", "TapFrame", "tap_us", 50},
      {"tap: SetTouchItemTile direct", "TapDirect", nullptr, 50},
  };
  for (const Row& row : rows) {
    const auto* grid = rep.find(std::string(row.bench) + "/Grid");
    const auto* naive = rep.find(std::string(row.bench) + "/AllPairs");
    if (!grid || !naive) continue;
    auto value = [&row](const MedianReporter::Figures& f) {
      if (!row.counter) return f.us;
      auto it = f.counters.find(row.counter);
      return it == f.counters.end() ? 0.0 : it->second;
    };
    PrintRow(row.what, value(*grid), value(*naive), row.budgetUs);
  }
  if (const auto* f = rep.find("TapFrame/Grid"))
    if (auto it = f->counters.find("plain_us"); it != f->counters.end())
      std::printf("  (the frame without a tap, grid: %.1f us)\n", it->second);
}

bool HasFlag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  for (const bv::Broadphase b : {bv::Broadphase::Grid, bv::Broadphase::BruteForce}) {
    const std::string n = NameOf(b);
    benchmark::RegisterBenchmark(("Build/" + n).c_str(), Build, b)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Resting/" + n).c_str(), Resting, b)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("FlyIn/" + n).c_str(), FlyIn, b)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("TapFrame/" + n).c_str(), TapFrame, b)
        ->UseManualTime()
        ->Iterations(kTaps)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("TapDirect/" + n).c_str(), TapDirect, b)
        ->UseManualTime()
        ->Iterations(kTaps)
        ->Unit(benchmark::kMicrosecond);
  }
  // A few repetitions by default: the table reports medians.
  std::vector<char*> args(argv, argv + argc);
  std::string reps = "--benchmark_repetitions=5";
  if (!HasFlag(argc, argv, "--benchmark_repetitions")) args.push_back(reps.data());
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  // Our own reporter does not read --benchmark_color: colour only on a terminal, unless told off.
  const bool colour = ::isatty(STDOUT_FILENO) && !HasFlag(argc, argv, "--benchmark_color=false");
  MedianReporter reporter(colour ? benchmark::ConsoleReporter::OO_ColorTabular
                                 : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintTable(reporter);
  return 0;
}
