// Drawing costs: building and sorting the draw list of 1000 sprites (against a naive list
// that re-sorts a std::list of heap-allocated items with string layer names), and one
// software-rendered frame of the demo scene, headless, next to a 60 Hz frame budget.

#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <string>

#include "app/demo/demo_scene.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "tools/artbake/atlas_paths.h"

namespace {

struct Sprites {
  bv::World world;
  explicit Sprites(int n) {
    auto& render = world.system<bv::RenderSystem>();
    auto sprite = render.sprite("UI/dim");
    for (int i = 0; i < n; ++i) {
      bv::Object& o = world.createObject("s");
      o.transform().setLocal({(i % 40) * 0.25f - 5, (i / 40) * 0.6f - 7, 0}, float(i % 7), {1, 1, 1});
      auto& r = o.addComponent<bv::SpriteRenderer>(sprite);
      r.setSize({1.2f, 1.2f});
      r.setSortingLayer("Floor" + std::to_string(1 + i % 8));
      r.setSortingOrder((i * 7919) % 800 - 400);
    }
  }
};

void BM_DrawList_1000Sprites(benchmark::State& state) {
  Sprites s(1000);
  bv::DrawList list;
  for (auto _ : state) {
    s.world.system<bv::RenderSystem>().buildDrawList(list);
    benchmark::DoNotOptimize(list.itemCount());
  }
}

// The naive way: one heap node per sprite, layer looked up by name each time, a full
// list sort on a composite key every frame.
void BM_DrawList_1000Sprites_Naive(benchmark::State& state) {
  Sprites s(1000);
  struct Item {
    std::string layer;
    int order;
    std::vector<bv::Vec2> corners;
  };
  std::vector<bv::SpriteRenderer*> rs;
  s.world.findComponent<bv::SpriteRenderer>();
  for (auto& r : s.world.roots()) rs.push_back(r->getComponent<bv::SpriteRenderer>());
  for (auto _ : state) {
    std::list<std::unique_ptr<Item>> items;
    for (auto* r : rs) {
      auto it = std::make_unique<Item>();
      it->layer = r->sortingLayerName();
      it->order = r->sortingOrder();
      const bv::Affine& m = r->transform().localToWorld();
      for (bv::Vec2 c : {bv::Vec2{-0.6f, -0.6f}, {0.6f, -0.6f}, {0.6f, 0.6f}, {-0.6f, 0.6f}})
        it->corners.push_back(s.world.camera().worldToScreen(m.apply(bv::Vec3(c)).xy()));
      items.push_back(std::move(it));
    }
    const auto& layers = s.world.sortingLayers();
    items.sort([&](auto& a, auto& b) {
      const int la = layers.index(a->layer), lb = layers.index(b->layer);
      return la != lb ? la < lb : a->order < b->order;
    });
    benchmark::DoNotOptimize(items.size());
  }
}

void BM_HeadlessFrame_Demo(benchmark::State& state) {
  bv::HeadlessPlatform platform(1.0 / 60,
                                {static_cast<float>(state.range(0)), static_cast<float>(state.range(1))});
  bv::World world;
  platform.enableDrawing(world);
  world.system<bv::RenderSystem>().loadAtlasFolder(bv::kAtlasDir);
  brightvale::demo::buildDemoScene(world);
  bv::runFrames(world, platform, 2);
  for (auto _ : state) bv::runFrames(world, platform, 1);
  state.counters["budget_60Hz_ms"] = 16.7;
}

BENCHMARK(BM_DrawList_1000Sprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawList_1000Sprites_Naive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlessFrame_Demo)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
