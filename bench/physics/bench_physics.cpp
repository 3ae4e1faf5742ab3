// Cost of one physics frame on the largest board: 400 tile triggers (plus their tap areas) in
// half-cell shifted floors. Each frame applies the frame's changes and steps; the grid is measured
// against the brute-force all-pairs step in the same run, and the ratios are printed at the end.
//   Handful: five tiles fly across the board, one trigger is hidden or shown again.
//   AllMove: every tile moves every frame (the fly-in at level start), floors from different sides.
//   AllMoveStep: the same, timing the step alone.
//   Resting: nothing changed since the last step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"

namespace bv {
namespace {

constexpr float kTile = 1.2f;
constexpr int kTiles = 400;
constexpr int kFlying = 5;

struct Tile {
  AreaId trigger, tap;
  Vec2 rest;
  int floor = 0;
};

struct Board {
  PhysicsWorld world;
  std::vector<Tile> tiles;
  int frame = 0;

  explicit Board(PhysicsSettings settings) : world(settings) {
    // Floors shrink by one cell each way and shift by half a cell, as on a pyramid board.
    for (int floor = 0; floor < 8 && static_cast<int>(tiles.size()) < kTiles; ++floor) {
      for (int r = 0; r < 11 - floor && static_cast<int>(tiles.size()) < kTiles; ++r) {
        for (int c = 0; c < 10 - floor && static_cast<int>(tiles.size()) < kTiles; ++c) {
          const Vec2 rest{kTile * (c + 0.5f * floor), kTile * (r + 0.5f * floor)};
          Tile t{{}, {}, rest, floor};
          AreaDesc d;
          d.shape = AreaShape::box({kTile, kTile});
          d.tag = "TileCheckCollision";
          d.transform = place(rest);
          t.trigger = world.add(d);
          d.kind = AreaKind::Tap;
          d.tag = {};
          t.tap = world.add(d);
          tiles.push_back(t);
        }
      }
    }
    world.step();
  }

  static int flyer(int group, int i) { return (group * kFlying + i * 83) % kTiles; }
  static Affine place(Vec2 p) { return Affine::trs({p.x, p.y, 0}, 0, Vec3::one()); }

  void move(const Tile& t, Vec2 p) {
    world.setTransform(t.trigger, place(p));
    world.setTransform(t.tap, place(p));
  }

  void handfulFrame() {
    ++frame;
    // Each flying tile travels from its cell towards the slot bar below the board over 60 frames,
    // then goes back (as by undo) when the next group takes off, so the board keeps its shape.
    const int group = frame / 60, t = frame % 60;
    for (int i = 0; i < kFlying; ++i) {
      if (t == 0 && group > 0) {
        const Tile& landed = tiles[flyer(group - 1, i)];
        move(landed, landed.rest);
      }
      const Tile& flying = tiles[flyer(group, i)];
      move(flying, flying.rest + (Vec2{6, -4} - flying.rest) * (static_cast<float>(t) / 60.0f));
    }
    // Hidden on one frame, shown again on the next.
    const Tile& toggled = tiles[((frame - 1) / 2 * 37) % kTiles];
    world.setEnabled(toggled.trigger, frame % 2 == 0);
    world.step();
  }

  void moveAll() {
    static constexpr Vec2 kSides[4] = {{0, 20}, {0, -20}, {-12, 0}, {12, 0}};
    for (const Tile& t : tiles) {
      const float phase = 0.1f * frame - 0.3f * t.floor;
      const float away = 0.5f + 0.5f * std::sin(phase);  // 0 at rest, 1 at the start point
      move(t, t.rest + kSides[t.floor % 4] * (0.25f * away));
    }
  }

  void allMoveFrame() {
    ++frame;
    moveAll();
    world.step();
  }
};

std::string nameOf(Broadphase b) { return b == Broadphase::Grid ? "Grid" : "BruteForce"; }

void handful(benchmark::State& state, Broadphase broadphase) {
  Board board({.broadphase = broadphase});
  std::size_t events = 0;
  for (auto _ : state) {
    board.handfulFrame();
    events += board.world.events().size();
    benchmark::DoNotOptimize(board.world.events().data());
  }
  state.counters["events/frame"] = benchmark::Counter(static_cast<double>(events) / state.iterations());
}

void allMove(benchmark::State& state, PhysicsSettings settings) {
  Board board(settings);
  std::size_t events = 0;
  for (auto _ : state) {
    board.allMoveFrame();
    events += board.world.events().size();
    benchmark::DoNotOptimize(board.world.events().data());
  }
  state.counters["events/frame"] = benchmark::Counter(static_cast<double>(events) / state.iterations());
  state.counters["cell"] = board.world.cellSize();
}

// The same frames, timing only the step: what the world itself costs once the owners' transforms
// are in.
void allMoveStep(benchmark::State& state, Broadphase broadphase) {
  Board board({.broadphase = broadphase});
  for (auto _ : state) {
    state.PauseTiming();
    ++board.frame;
    board.moveAll();
    state.ResumeTiming();
    board.world.step();
    benchmark::DoNotOptimize(board.world.events().data());
  }
}

void resting(benchmark::State& state, Broadphase broadphase) {
  Board board({.broadphase = broadphase});
  for (auto _ : state) {
    board.world.step();
    benchmark::DoNotOptimize(board.world.events().data());
  }
}

// Remembers each run's time (the median when repeated) so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const std::string name = r.run_name.str();
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") times[name] = r.GetAdjustedRealTime();
      } else if (!times.count(name)) {
        times[name] = r.GetAdjustedRealTime();  // until a median arrives
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace
}  // namespace bv

int main(int argc, char** argv) {
  using namespace bv;
  for (const Broadphase b : {Broadphase::Grid, Broadphase::BruteForce}) {
    benchmark::RegisterBenchmark(("Handful/" + nameOf(b)).c_str(), handful, b)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("AllMove/" + nameOf(b)).c_str(), allMove, PhysicsSettings{.broadphase = b})
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("AllMoveStep/" + nameOf(b)).c_str(), allMoveStep, b)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Resting/" + nameOf(b)).c_str(), resting, b)->Unit(benchmark::kMicrosecond);
  }
  // How sensitive the grid is to its cell size (tiles are 1.2 wide; the automatic choice is above).
  for (const float cell : {0.6f, 1.8f, 2.4f, 3.6f}) {
    benchmark::RegisterBenchmark(("AllMove/Grid/cell:" + std::to_string(cell).substr(0, 3)).c_str(), allMove,
                                 PhysicsSettings{.cellSize = cell})
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nBrute force / grid, same run:\n");
  for (const char* scenario : {"Handful", "AllMove", "AllMoveStep", "Resting"}) {
    const auto grid = reporter.times.find(std::string(scenario) + "/Grid");
    const auto brute = reporter.times.find(std::string(scenario) + "/BruteForce");
    if (grid == reporter.times.end() || brute == reporter.times.end() || grid->second <= 0) continue;
    std::printf("  %-12s grid %8.2f us   brute force %8.2f us   ratio %6.1fx\n", scenario, grid->second,
                brute->second, brute->second / grid->second);
  }
  return 0;
}
