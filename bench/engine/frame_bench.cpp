// One engine frame of a scene shaped like the largest board: 400 tiles on 8 floors with
// half-cell shifts, each with a sprite, a cover trigger and two live tweens. Compared
// against the same frame with the all-pairs broadphase.

#include <benchmark/benchmark.h>

#include "engine/core/tweens.h"
#include "engine/core/world.h"
#include "engine/physics/area2d.h"
#include "engine/physics/physics_system.h"
#include "engine/render/sprite_renderer.h"

namespace {

constexpr float kTile = 1.2f;

struct Board {
  bv::World world;
  std::vector<bv::Object*> tiles;

  Board(bv::Broadphase broadphase, bool flying) {
    bv::PhysicsSettings settings;
    settings.broadphase = broadphase;
    world.system<bv::PhysicsSystem>().physics() = bv::PhysicsWorld(settings);
    // 8 floors of 50 tiles (10 x 5), each floor shifted by half a cell.
    for (int f = 0; f < 8; ++f) {
      bv::Object& floor = world.createObject("Floor" + std::to_string(f));
      floor.transform().setLocalPosition({(f % 2) * kTile / 2, (f / 2 % 2) * kTile / 2, 0});
      for (int i = 0; i < 50; ++i) {
        bv::Object& tile = floor.addChild(std::to_string(i));
        tile.transform().setLocalPosition({(i % 10) * kTile, (i / 10) * kTile, 800.0f - i});
        bv::Object& group = tile.addChild("objGroup");
        auto& sprite = group.addComponent<bv::SpriteRenderer>();
        sprite.setSortingLayer("Floor" + std::to_string(f + 1));
        sprite.setSortingOrder(i % 10 - 20 * (i / 10) + 400);
        bv::Object& check = tile.addChild("itemTileCheckCollision");
        check.addComponent<bv::Area2D>(bv::AreaShape::box({kTile, kTile}), bv::AreaKind::Trigger,
                                       "TileCheckCollision");
        if (flying) {
          // Everything moves every frame: the fly-in of a whole board.
          bv::tw::moveLocal(tile, tile.transform().localPosition() + bv::Vec3{0.5f, 0, 0}, 1.0)
              .setLoops(bv::kInfiniteLoops, bv::LoopType::Yoyo);
        } else {
          bv::tw::scale(group, 1.1f, 0.4).setLoops(bv::kInfiniteLoops, bv::LoopType::Yoyo);
        }
        bv::tw::rotate(group, 12, 0.3).setLoops(bv::kInfiniteLoops, bv::LoopType::Yoyo);
        tiles.push_back(&tile);
      }
    }
    world.frame(1.0 / 60);
  }
};

void runFrames(benchmark::State& state, bv::Broadphase bp, bool flying) {
  Board board(bp, flying);
  for (auto _ : state) board.world.frame(1.0 / 60);
  state.counters["tweens"] = static_cast<double>(board.world.tweens().count());
}

void BM_Frame_Resting_Grid(benchmark::State& s) { runFrames(s, bv::Broadphase::Grid, false); }
void BM_Frame_Resting_AllPairs(benchmark::State& s) { runFrames(s, bv::Broadphase::BruteForce, false); }
void BM_Frame_Flying_Grid(benchmark::State& s) { runFrames(s, bv::Broadphase::Grid, true); }
void BM_Frame_Flying_AllPairs(benchmark::State& s) { runFrames(s, bv::Broadphase::BruteForce, true); }

BENCHMARK(BM_Frame_Resting_Grid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_Resting_AllPairs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_Flying_Grid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_Flying_AllPairs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
