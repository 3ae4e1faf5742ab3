#include <gtest/gtest.h>

#include "engine/render/draw_list.h"

namespace bv {
namespace {

// Records what reaches the device.
class RecordingDevice : public RenderDevice {
 public:
  struct Batch {
    TextureId tex;
    size_t vertices;
    float firstX;
  };
  std::vector<Batch> batches;
  TextureId createTexture(const Image&, bool) override { return 1; }
  void updateTexture(TextureId, int, int, const Image&) override {}
  void destroyTexture(TextureId) override {}
  Vec2 outputSize() const override { return {100, 100}; }
  void clear(Color) override {}
  void setClip(const ClipRect*) override {}
  void drawTriangles(TextureId t, const std::vector<Vertex>& v, const std::vector<int>&) override {
    batches.push_back({t, v.size(), v.front().x});
  }
  bool readPixels(Image&) override { return false; }
  void present() override {}
};

void quad(DrawList& l, DrawKey k, TextureId t, float x) {
  const Vec2 c[4] = {{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}};
  l.addQuad(k, t, c, 0, 0, 1, 1, Color::white());
}

TEST(DrawList, SortsByPassLayerOrderDepthThenSubmissionAndBatchesByTexture) {
  DrawList l;
  quad(l, {DrawPass::Ui, {0, 0}, 0}, 1, 90);      // UI always above the world
  quad(l, {DrawPass::World, {2, 5}, 0}, 2, 30);   // Floor2
  quad(l, {DrawPass::World, {1, 400}, 0}, 2, 20); // Floor1, order 400
  quad(l, {DrawPass::World, {1, 380}, 0}, 2, 10); // Floor1, order 380: below 400
  quad(l, {DrawPass::World, {2, 5}, 10}, 2, 25);  // same key, further away: first
  quad(l, {DrawPass::World, {2, 5}, 0}, 3, 35);   // same key and depth: after x=30
  l.sort();
  RecordingDevice d;
  l.submit(d);
  ASSERT_EQ(d.batches.size(), 3u);
  EXPECT_EQ(d.batches[0].tex, 2u);
  EXPECT_EQ(d.batches[0].vertices, 16u);  // four quads share texture 2
  EXPECT_EQ(d.batches[0].firstX, 10);
  EXPECT_EQ(d.batches[1].tex, 3u);
  EXPECT_EQ(d.batches[2].tex, 1u);
  EXPECT_EQ(d.batches[2].firstX, 90);
  EXPECT_EQ(l.batchCount(), 3u);
}

}  // namespace
}  // namespace bv
