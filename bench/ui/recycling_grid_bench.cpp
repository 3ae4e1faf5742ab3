// A frame of the level list while it scrolls: update, layout, draw list and one hit
// test, with the recycling grid against the naive list that keeps all 1000 cells alive.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/recycling_grid.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace bv::ui {
namespace {

// These give 250 full rows at a pitch of 196 (180 + 16).
constexpr int kItems = 1000, kColumns = 4;
constexpr float kCell = 180, kGap = 16;

// Both benchmarks share this scene, and the constructor flag alone decides how the cells are made,
// so the measured difference comes from the list.
struct ListScene {
  World world;
  Canvas* canvas = nullptr;
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  std::shared_ptr<Object> cell = std::make_shared<Object>("cell");
  DrawList list;
  float y = 0;

  explicit ListScene(bool recycle) {
    world.camera().viewport = letterbox({540, 960});
    log::setMinLevel(LogLevel::Error);
    Object& root = world.createObject("canvas");
    canvas = &root.addComponent<Canvas>();
    Object& view = root.addChild("list");
    view.addComponent<RectTransform>().setSizeDelta({840, 1200});
    view.addComponent<ui::Image>();
    scroll = &view.addComponent<ScrollRect>();
    Object& c = view.addChild("content");
    content = &c.addComponent<RectTransform>();
    // Anchored along the top edge with a top pivot, so added height extends the content downwards.
    content->set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    scroll->setContent(content);

    cell->addComponent<RectTransform>().setSizeDelta({kCell, kCell});
    cell->addComponent<ui::Image>();
    cell->addComponent<Button>();
    Object& label = cell->addChild("label");
    label.addComponent<RectTransform>().stretch();
    label.addComponent<Text>("0").editStyle().size = 52;

    // Used by both lists, so a bind costs the same work in each. It relies on the label being the
    // template's first child, and item 0 shows "1".
    auto bind = [](Object& o, int i) { o.child(0)->getComponent<Text>()->setText(std::to_string(i + 1)); };
    if (recycle) {
      auto& grid = view.addComponent<RecyclingGrid>();
      grid.setColumns(kColumns);
      grid.setCellSize({kCell, kCell});
      grid.setSpacing({kGap, kGap});
      grid.setCellTemplate(cell);
      grid.setBind(bind);
      grid.setItemCount(kItems);
    } else {
      // The naive list: every cell made once and left in place.
      const int rows = (kItems + kColumns - 1) / kColumns;
      // The division rounds up, so a partly filled last row would still count: (1000 + 3) / 4 =
      // 250 rows, 49000 high.
      content->setSizeWithCurrentAnchors(Axis::Vertical, rows * (kCell + kGap));
      for (int i = 0; i < kItems; ++i) {
        Object* o = world.instantiate(*cell, &c);
        const int col = i % kColumns, row = i / kColumns;
        // Places the cell by its centre, with y negative below the top edge: item 5 is column 1,
        // row 1, so x = 48 + 196 + 90 = 334 and y = -(196 + 90) = -286.
        o->getComponent<RectTransform>()->set(
            {0, 1}, {0, 1}, {0.5f, 0.5f},
            {48 + col * (kCell + kGap) + kCell / 2, -(row * (kCell + kGap) + kCell / 2)}, {kCell, kCell});
        bind(*o, i);
      }
    }
    // Runs the first frame here, which keeps its setup work out of the timed loop.
    world.frame(1.0 / 60);
  }

  void frame() {
    // The offset peaks at 40034 and then returns to 0, which stays inside the 49000 high content
    // less the 1200 view.
    y = y > 40000 ? 0 : y + 37;  // a steady scroll down the list
    // Moved before the world's frame, so that the update, the draw list and the hit test below
    // work with the new offset.
    content->setAnchoredPosition({0, y});
    world.frame(1.0 / 60);
    world.system<RenderSystem>().buildDrawList(list);
    benchmark::DoNotOptimize(canvas->raycastGraphic({270, 480}));
  }
};

void BM_ListFrame_Recycling(benchmark::State& state) {
  ListScene scene(true);
  for (auto _ : state) scene.frame();
  state.counters["items"] = static_cast<double>(scene.list.itemCount());
}
BENCHMARK(BM_ListFrame_Recycling)->Unit(benchmark::kMicrosecond);

void BM_ListFrame_AllCellsBaseline(benchmark::State& state) {
  ListScene scene(false);
  for (auto _ : state) scene.frame();
  state.counters["items"] = static_cast<double>(scene.list.itemCount());
}
BENCHMARK(BM_ListFrame_AllCellsBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bv::ui

BENCHMARK_MAIN();
