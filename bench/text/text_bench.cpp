// Text costs per UI frame: 40 labels kept in TextMesh and only emitted (the normal frame),
// against laying every label out again each frame (the naive baseline); and one cold
// best-fit layout of a paragraph, the cost of a text change.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/text/text_mesh.h"
#include "engine/render/text/text_system.h"

namespace {

// Textures cost nothing here: the benchmark is about layout, not uploads.
class NullDevice : public bv::RenderDevice {
 public:
  // Ids count up from 1 and are not reused, so textures stay distinct although nothing is stored
  // for them.
  bv::TextureId createTexture(const bv::Image&, bool) override { return next_++; }
  void updateTexture(bv::TextureId, int, int, const bv::Image&) override {}
  void destroyTexture(bv::TextureId) override {}
  bv::Vec2 outputSize() const override { return {1080, 1920}; }
  void clear(bv::Color) override {}
  void setClip(const bv::ClipRect*) override {}
  void drawTriangles(bv::TextureId, const std::vector<bv::Vertex>&, const std::vector<int>&) override {}
  bool readPixels(bv::Image&) override { return false; }
  void present() override {}

 private:
  bv::TextureId next_ = 1;
};

// Member order matters: text is built from device, so device has to be declared, and so
// constructed, before it.
struct Labels {
  std::shared_ptr<NullDevice> device = std::make_shared<NullDevice>();
  bv::TextContext text{device};
  std::vector<std::string> strings;
  std::vector<bv::TextMesh> meshes;
  bv::TextStyle style;
  bv::DrawList list;

  // Lays every label out once in a 400 by 60 box, so the timed loops start with filled meshes. The
  // meshes are sized from strings, which must therefore be filled first.
  Labels() {
    style.size = 40;
    style.outline.width = 3;
    style.hAlign = bv::HAlign::Center;
    for (int i = 0; i < 40; ++i) strings.push_back("Level " + std::to_string(i + 1) + " - tap to play");
    meshes.resize(strings.size());
    for (size_t i = 0; i < strings.size(); ++i) meshes[i].update(text.layout(), strings[i], style, {400, 60});
  }
};

// Passes update the same string, style and box as the constructor did, so the mesh has no changed
// input. A different value in either place would make this loop measure layout as well.
void BM_Text_40Labels_Cached(benchmark::State& state) {
  Labels l;
  for (auto _ : state) {
    l.list.clear();
    for (size_t i = 0; i < l.meshes.size(); ++i) {
      l.meshes[i].update(l.text.layout(), l.strings[i], l.style, {400, 60});
      l.meshes[i].emit(l.list, {}, {10.0f, 60.0f * static_cast<float>(i)});
    }
    benchmark::DoNotOptimize(l.list.itemCount());
  }
}
BENCHMARK(BM_Text_40Labels_Cached);

void BM_Text_40Labels_LayoutEveryFrame(benchmark::State& state) {
  Labels l;
  for (auto _ : state) {
    l.list.clear();
    for (size_t i = 0; i < l.meshes.size(); ++i) {
      // The inputs below never change, so without this call the loop would do the same work as the
      // cached benchmark.
      l.meshes[i].invalidate();
      l.meshes[i].update(l.text.layout(), l.strings[i], l.style, {400, 60});
      l.meshes[i].emit(l.list, {}, {10.0f, 60.0f * static_cast<float>(i)});
    }
    benchmark::DoNotOptimize(l.list.itemCount());
  }
}
BENCHMARK(BM_Text_40Labels_LayoutEveryFrame);

// Calls the layout directly instead of through a TextMesh, so no mesh keeps the result between
// iterations. The style is a copy that keeps the centring and the outline.
void BM_Text_BestFitParagraph(benchmark::State& state) {
  Labels l;
  bv::TextStyle fit = l.style;
  fit.bestFit = {true, 16, 96};
  const std::string text =
      "Match three tiles of the same kind to clear them from the board before the bar at the bottom fills "
      "up.";
  bv::TextLayoutResult out;
  for (auto _ : state) {
    l.text.layout().layout(text, fit, {600, 300}, out);
    benchmark::DoNotOptimize(out.fontSize);
  }
}
BENCHMARK(BM_Text_BestFitParagraph);

}  // namespace

BENCHMARK_MAIN();
