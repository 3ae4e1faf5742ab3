#include "engine/render/draw_list.h"

#include <gtest/gtest.h>

#include "engine/render/redraw_gate.h"

namespace bv {
namespace {

// Records what reaches the device.
class RecordingDevice : public RenderDevice {
 public:
  struct Batch {
    TextureId tex;
    size_t vertices;
    float firstX;
    bool blend;
  };
  std::vector<Batch> batches;
  TextureId createTexture(const Image&, bool) override { return 1; }
  void updateTexture(TextureId, int, int, const Image&) override {}
  void destroyTexture(TextureId) override {}
  Vec2 outputSize() const override { return {100, 100}; }
  void clear(Color) override {}
  void setClip(const ClipRect*) override {}
  void drawTriangles(TextureId t, const std::vector<Vertex>& v, const std::vector<int>&) override {
    batches.push_back({t, v.size(), v.front().x, blend});
  }
  void setBlending(bool on) override { blend = on; }
  bool blend = true;
  bool readPixels(Image&) override { return false; }
  void present() override {}
};

void quad(DrawList& l, DrawKey k, TextureId t, float x) {
  const Vec2 c[4] = {{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}};
  l.addQuad(k, t, c, 0, 0, 1, 1, Color::white());
}

TEST(DrawList, SortsByPassLayerOrderDepthThenSubmissionAndBatchesByTexture) {
  DrawList l;
  quad(l, {DrawPass::Ui, {0, 0}, 0}, 1, 90);       // UI always above the world
  quad(l, {DrawPass::World, {2, 5}, 0}, 2, 30);    // Floor2
  quad(l, {DrawPass::World, {1, 400}, 0}, 2, 20);  // Floor1, order 400
  quad(l, {DrawPass::World, {1, 380}, 0}, 2, 10);  // Floor1, order 380: below 400
  quad(l, {DrawPass::World, {2, 5}, 10}, 2, 25);   // same key, further away: first
  quad(l, {DrawPass::World, {2, 5}, 0}, 3, 35);    // same key and depth: after x=30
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

void rect(DrawList& l, int order, float x0, float y0, float x1, float y1, const Insets* opaque,
          TextureId t = 1) {
  const Vec2 c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  l.addQuad({DrawPass::World, {0, order}, 0}, t, c, 0, 0, 1, 1, Color::white(), opaque);
}

// What is drawn under opaque rectangles: only what shows somewhere.
TEST(DrawList, LeavesOutWhatOpaqueItemsAboveHideWholly) {
  const Insets solid{};
  const Insets rounded{0.1f, 0.1f, 0.1f, 0.1f};  // a face minus its corners
  struct Case {
    const char* what;
    float x0, y0, x1, y1;  // the lower item, drawn first
    int drawn;             // items left to draw, of the two
  };
  // The upper item covers 0..100 x 0..100, its opaque rectangle 10..90 with `rounded`.
  const Case cases[] = {
      {"inside the opaque part", 20, 20, 80, 80, 1},  {"exactly the opaque part", 10, 10, 90, 90, 1},
      {"a sliver out on the left", 5, 20, 80, 80, 2}, {"under a corner only", 0, 0, 20, 20, 2},
      {"off to the side", 200, 0, 300, 100, 2},
  };
  for (const Case& c : cases) {
    DrawList l;
    rect(l, 0, c.x0, c.y0, c.x1, c.y1, &solid);
    rect(l, 1, 0, 0, 100, 100, &rounded);
    l.sort();
    EXPECT_EQ(l.drawnCount(), static_cast<size_t>(c.drawn)) << c.what;
  }
  // Two opaque neighbours hide together what neither hides alone; a gap between them
  // leaves it showing.
  for (float gap : {0.0f, 2.0f}) {
    DrawList l;
    rect(l, 0, 20, 20, 80, 80, nullptr);
    rect(l, 1, 0, 0, 50, 100, &solid);
    rect(l, 1, 50 + gap, 0, 100, 100, &solid);
    l.sort();
    EXPECT_EQ(l.drawnCount(), gap == 0 ? 2u : 3u) << "gap " << gap;
  }
  // Translucent items hide nothing; a clip limits what an opaque item hides.
  DrawList l;
  rect(l, 0, 20, 20, 80, 80, nullptr);
  rect(l, 1, 0, 0, 100, 100, nullptr);
  const ClipRect half{0, 0, 100, 50};
  l.setClip(&half);
  rect(l, 2, 0, 0, 100, 100, &solid);
  l.sort();
  EXPECT_EQ(l.drawnCount(), 3u);
  DrawList off;
  off.setOcclusion(false);
  rect(off, 0, 20, 20, 80, 80, nullptr);
  rect(off, 1, 0, 0, 100, 100, &solid);
  off.sort();
  EXPECT_EQ(off.drawnCount(), 2u) << "occlusion off draws everything";
  EXPECT_EQ(off.drawnPixels(), 60.0 * 60 + 100 * 100);
}

// A quad half under an opaque one is cut to its open part, texture coordinates carried
// along; a declared transparent margin is cut off too.
TEST(DrawList, CutsPartlyCoveredQuadsToWhatShows) {
  struct Capture : RecordingDevice {
    std::vector<Vertex> last;
    void drawTriangles(TextureId t, const std::vector<Vertex>& v, const std::vector<int>& i) override {
      RecordingDevice::drawTriangles(t, v, i);
      if (t == 7) last = v;
    }
  };
  const Insets solid{};
  DrawList l;
  const Vec2 c[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const Insets margin{0, 0.1f, 0, 0};  // the top tenth draws nothing
  l.addQuad({DrawPass::World, {0, 0}, 0}, 7, c, 0, 0, 1, 1, Color::white(), nullptr, &margin);
  rect(l, 1, 50, 0, 100, 100, &solid);  // covers the right half
  l.sort();
  Capture d;
  l.submit(d);
  ASSERT_EQ(d.last.size(), 4u);
  EXPECT_EQ(d.last[0].x, 0);
  EXPECT_EQ(d.last[0].y, 10);
  EXPECT_FLOAT_EQ(d.last[0].v, 0.1f);
  EXPECT_EQ(d.last[2].x, 50);
  EXPECT_FLOAT_EQ(d.last[2].u, 0.5f);
  EXPECT_FLOAT_EQ(d.last[2].v, 1);
  EXPECT_DOUBLE_EQ(l.drawnPixels(), 50.0 * 90 + 50 * 100);
  DrawList whole;
  whole.setCutting(false);
  whole.addQuad({DrawPass::World, {0, 0}, 0}, 7, c, 0, 0, 1, 1, Color::white(), nullptr, &margin);
  rect(whole, 1, 50, 0, 100, 100, &solid);
  whole.sort();
  Capture w;
  whole.submit(w);
  EXPECT_EQ(w.last.size(), 4u);
  EXPECT_EQ(w.last[2].x, 100) << "drawn whole without cutting";
}

// An opaque backdrop under a pattern too fine to cut exactly (a board of small opaque tiles)
// still loses the rows a full-width panel hides.
TEST(DrawList, AnOpaqueBackdropLosesTheRowsAPanelHides) {
  const Insets solid{};
  DrawList l;
  const Vec2 c[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  l.addQuad({DrawPass::World, {0, 0}, 0}, 7, c, 0, 0, 1, 1, Color::white(), &solid);
  for (int i = 0; i < 10; ++i)
    rect(l, 1, 5.0f + 9 * i, 10, 10.0f + 9 * i, 40, &solid);  // ten tiles, gaps between
  rect(l, 2, 0, 80, 100, 100, &solid);                        // the footer, across the whole width
  l.sort();
  EXPECT_NEAR(l.drawnPixels(), 100 * 80 + 10 * 5 * 30 + 100 * 20, 1e-3)
      << "backdrop rows 0-80, tiles, footer";
}

TEST(DrawList, SolidItemsDrawWithoutBlendingInTheirOwnBatches) {
  const Insets solid{};
  const Insets rounded{0.1f, 0.1f, 0.1f, 0.1f};
  DrawList l;
  rect(l, 0, 0, 0, 100, 100, &solid);
  rect(l, 1, 10, 10, 20, 20, &rounded);
  rect(l, 2, 30, 30, 40, 40, nullptr);
  l.sort();
  RecordingDevice d;
  l.submit(d);
  ASSERT_EQ(d.batches.size(), 2u);
  EXPECT_FALSE(d.batches[0].blend);
  EXPECT_TRUE(d.batches[1].blend);
  EXPECT_EQ(d.batches[1].vertices, 8u);
  EXPECT_TRUE(d.blend) << "blending is back on after the frame";
}

TEST(CoverMask, FillsAndAsksAcrossWordEdges) {
  CoverMask m;
  m.reset(200, 10);
  m.fill({60, 2, 130, 5});
  EXPECT_TRUE(m.covered({60, 2, 130, 5}));
  EXPECT_TRUE(m.covered({63, 3, 129, 4}));
  EXPECT_FALSE(m.covered({59, 2, 130, 5}));
  EXPECT_FALSE(m.covered({60, 2, 131, 5}));
  EXPECT_FALSE(m.covered({60, 1, 130, 5}));
  EXPECT_TRUE(m.covered({300, 0, 400, 10})) << "off the screen: nothing to draw";
  const PixelRect open = m.uncoveredBounds({50, 0, 140, 10});
  EXPECT_EQ(open.x0, 50);
  EXPECT_EQ(open.x1, 140);
  const PixelRect right = m.uncoveredBounds({60, 2, 135, 5});
  EXPECT_EQ(right.x0, 130);
  EXPECT_EQ(right.x1, 135);
  EXPECT_EQ(right.y0, 2);
  EXPECT_EQ(right.y1, 5);
  EXPECT_TRUE(m.uncoveredBounds({60, 2, 130, 5}).empty());
}

TEST(CoverMask, RowBoundsMergeRowsAndLeaveOutCoveredOnes) {
  CoverMask m;
  m.reset(100, 10);
  m.fill({0, 0, 100, 2});   // rows 0-1 covered
  m.fill({0, 2, 30, 6});    // rows 2-5 open from 30
  m.fill({40, 4, 50, 6});   // a hole that does not change the bounds
  m.fill({0, 8, 100, 10});  // rows 8-9 covered
  PixelRect out[4];
  ASSERT_EQ(m.uncoveredRowBounds({0, 0, 100, 10}, out, 4), 2);
  EXPECT_EQ(out[0].x0, 30);
  EXPECT_EQ(out[0].y0, 2);
  EXPECT_EQ(out[0].y1, 6);
  EXPECT_EQ(out[1].x0, 0);
  EXPECT_EQ(out[1].y0, 6);
  EXPECT_EQ(out[1].y1, 8);
  EXPECT_EQ(m.uncoveredRowBounds({0, 0, 100, 10}, out, 1), -1) << "more rectangles than asked for";
}

TEST(RedrawGate, DrawsOnlyWhatDiffersFromTheLastFrame) {
  DrawList a, b;
  rect(a, 0, 0, 0, 10, 10, nullptr);
  rect(b, 0, 0, 0, 10, 10, nullptr);
  RedrawGate gate;
  EXPECT_TRUE(gate.needsDraw(a, b, 0, {100, 100})) << "the first frame";
  EXPECT_FALSE(gate.needsDraw(a, b, 0, {100, 100}));
  EXPECT_TRUE(gate.needsDraw(a, b, 1, {100, 100})) << "a texture changed";
  EXPECT_TRUE(gate.needsDraw(a, b, 1, {100, 120})) << "the output was resized";
  gate.invalidate();
  EXPECT_TRUE(gate.needsDraw(a, b, 1, {100, 120})) << "the window lost its picture";
  DrawList moved;
  rect(moved, 0, 0, 1, 10, 11, nullptr);
  DrawList recoloured;
  const Vec2 c[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  recoloured.addQuad({DrawPass::World, {0, 0}, 0}, 1, c, 0, 0, 1, 1, {1, 1, 1, 0.5f});
  DrawList retextured;
  rect(retextured, 0, 0, 0, 10, 10, nullptr, 2);
  for (const DrawList* other : {&moved, &recoloured, &retextured})
    EXPECT_TRUE(gate.needsDraw(*other, a, 1, {100, 120}));
}

}  // namespace
}  // namespace bv
