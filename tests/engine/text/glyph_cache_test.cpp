#include <gtest/gtest.h>

#include <random>

#include "engine/base/log.h"
#include "text_test_util.h"

namespace bv {
namespace {

struct Cell {
  int x, y, w, h;
};

bool overlapsWithPadding(const Cell& a, const Cell& b, int pad) {
  return a.x < b.x + b.w + pad && b.x < a.x + a.w + pad && a.y < b.y + b.h + pad && b.y < a.y + a.h + pad;
}

TEST(ShelfPacker, CellsStayInsideThePageAndApartByThePadding) {
  constexpr int kPage = 256, kPad = 2;
  ShelfPacker packer(kPage, kPage, kPad);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> size(1, 40);
  std::vector<Cell> cells;
  for (int i = 0; i < 400; ++i) {
    const int w = size(rng), h = size(rng);
    auto c = packer.insert(w, h);
    if (!c) continue;
    cells.push_back({c->x, c->y, w, h});
  }
  ASSERT_GT(cells.size(), 60u);
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& a = cells[i];
    EXPECT_GE(a.x, kPad);
    EXPECT_GE(a.y, kPad);
    EXPECT_LE(a.x + a.w + kPad, kPage);
    EXPECT_LE(a.y + a.h + kPad, kPage);
    for (size_t j = i + 1; j < cells.size(); ++j)
      EXPECT_FALSE(overlapsWithPadding(a, cells[j], kPad)) << i << " " << j;
  }
  EXPECT_FALSE(packer.insert(kPage, 1)) << "wider than the page with its padding";
}

TEST(GlyphCache, TheSameGlyphTwiceIsRenderedAndStoredOnce) {
  test::TextRig rig;
  GlyphCache& cache = rig.text.glyphs();
  Font& f = rig.font(40);
  const CachedGlyph first = cache.get(f, 'A');
  const CachedGlyph& again = cache.get(f, 'A');
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(rig.device->updates, 1);
  EXPECT_EQ(again.x, first.x);
  EXPECT_EQ(again.y, first.y);
  EXPECT_NE(first.texture, 0u);

  // Outline width, size and font are each part of the key.
  cache.get(f, 'A', 3);
  cache.get(rig.font(41), 'A');
  cache.get(rig.font(40, "Comfortaa-Bold"), 'A');
  EXPECT_EQ(cache.size(), 4u);
  EXPECT_EQ(cache.pageCount(), 1);

  // Blank glyphs are remembered but take no atlas space.
  const CachedGlyph& space = cache.get(f, ' ');
  EXPECT_EQ(space.texture, 0u);
  EXPECT_EQ(cache.size(), 5u);
  EXPECT_EQ(rig.device->updates, 4);
}

TEST(GlyphCache, UploadsTheBitmapWhiteWithCoverageInAlphaOnATransparentWhitePage) {
  test::TextRig rig;
  Font& f = rig.font(40);
  const CachedGlyph& g = rig.text.glyphs().get(f, 'W');
  const GlyphBitmap bmp = f.rasterize('W', 0);
  const Image& page = rig.device->textures.at(g.texture);
  ASSERT_EQ(g.width, bmp.image.width);
  ASSERT_EQ(g.height, bmp.image.height);
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      ASSERT_EQ(test::alphaAt(page, g.x + x, g.y + y), test::alphaAt(bmp.image, x, y));
  EXPECT_EQ(page.rgba[0], 255);
  EXPECT_EQ(page.rgba[3], 0);
  EXPECT_FLOAT_EQ(g.u0 * 1024, static_cast<float>(g.x));
  EXPECT_FLOAT_EQ(g.v1 * 1024, static_cast<float>(g.y + g.height));
  // Trimmed to the ink: every edge row and column has some.
  int top = 0, left = 0;
  for (int x = 0; x < g.width; ++x) top += test::alphaAt(bmp.image, x, 0);
  for (int y = 0; y < g.height; ++y) left += test::alphaAt(bmp.image, 0, y);
  EXPECT_GT(top, 0);
  EXPECT_GT(left, 0);
}

// The outline ring must sit centred on the plain glyph, whatever the glyph's overhang,
// descender or accent: that checks where the pen is taken to be in SDL_ttf's surfaces.
TEST(GlyphCache, OutlineGlyphsAreTheFillGrownEvenlyOnEverySide) {
  test::TextRig rig;
  for (int size : {20, 40, 73}) {
    Font& f = rig.font(size);
    for (char32_t cp : {U'A', U'g', U'j', U'f', U'.', U'Q', U'\u00C5', U'\u00E9', U'y'}) {
      for (int o : {1, 3}) {
        const CachedGlyph fill = rig.text.glyphs().get(f, cp, 0);
        const CachedGlyph ring = rig.text.glyphs().get(f, cp, o);
        SCOPED_TRACE(::testing::Message() << "U+" << std::hex << static_cast<uint32_t>(cp) << std::dec
                                          << " size " << size << " outline " << o);
        EXPECT_NEAR(ring.width, fill.width + 2 * o, 1);
        EXPECT_NEAR(ring.height, fill.height + 2 * o, 1);
        EXPECT_NEAR(ring.left, fill.left - o, 1);
        EXPECT_NEAR(ring.top, fill.top - o, 1);
      }
    }
  }
}

TEST(GlyphCache, BaselineAndOverhangsMatchTheFontMetrics) {
  test::TextRig rig;
  Font& f = rig.font(40);
  // Flat-bottomed capitals sit on the baseline; descenders go below it, not past the descent.
  for (char32_t cp : {U'H', U'E', U'T'}) {
    const CachedGlyph& g = rig.text.glyphs().get(f, cp);
    EXPECT_EQ(g.top + g.height, 0) << static_cast<char>(cp);
  }
  for (char32_t cp : {U'g', U'j', U'p', U'y'}) {
    const CachedGlyph& g = rig.text.glyphs().get(f, cp);
    EXPECT_GT(g.top + g.height, 0);
    EXPECT_LE(g.top + g.height, f.metrics().descent);
  }
  EXPECT_LT(rig.text.glyphs().get(f, 'j').left, 0) << "j hangs left of its pen";

  // Comfortaa's accented capitals reach above its ascent, which moves SDL_ttf's baseline down.
  for (int size : {24, 40, 64}) {
    Font& c = rig.font(size, "Comfortaa-Bold");
    const CachedGlyph a = rig.text.glyphs().get(c, 'A');
    for (char32_t cp : {U'\u00C0', U'\u00C1', U'\u00C9', U'\u00C5', U'\u01FA'}) {
      const CachedGlyph g = rig.text.glyphs().get(c, cp);
      EXPECT_EQ(g.top + g.height, a.top + a.height) << size << " U+" << std::hex << static_cast<uint32_t>(cp);
      const CachedGlyph ring = rig.text.glyphs().get(c, cp, 2);
      EXPECT_NEAR(ring.top, g.top - 2, 1);
      EXPECT_NEAR(ring.top + ring.height, g.top + g.height + 2, 1);
    }
  }
  EXPECT_GE(-rig.text.glyphs().get(f, U'\u00C5').top, f.metrics().ascent - 8)
      << "the ring of A is near the ascent";
}

TEST(GlyphCache, AFullPageOpensASecondOne) {
  auto device = std::make_shared<test::MemoryDevice>();
  FontLibrary fonts;
  GlyphCache cache(device, {128, 2, true});
  Font& f = *fonts.get("Quicksand-Bold", 40);
  std::vector<CachedGlyph> glyphs;
  for (char32_t cp = U'A'; cp <= U'Z' && cache.pageCount() < 2; ++cp) glyphs.push_back(cache.get(f, cp));
  ASSERT_EQ(cache.pageCount(), 2);
  EXPECT_EQ(device->creates, 2);
  const CachedGlyph& last = glyphs.back();
  EXPECT_EQ(last.page, 1);
  EXPECT_EQ(last.texture, cache.pageTexture(1));
  EXPECT_NE(cache.pageTexture(0), cache.pageTexture(1));
  EXPECT_EQ(glyphs.front().texture, cache.pageTexture(0));
  // Earlier glyphs keep their place.
  EXPECT_EQ(cache.get(f, 'A').x, glyphs.front().x);
  EXPECT_EQ(cache.get(f, 'A').page, 0);

  const uint32_t generation = cache.generation();
  cache.clear();
  EXPECT_EQ(device->destroys, 2);
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_NE(cache.generation(), generation);
}

TEST(GlyphCache, WithoutADeviceOrRoomGlyphsDrawNothingAndNothingBreaks) {
  FontLibrary fonts;
  Font& f = *fonts.get("Quicksand-Bold", 100);
  {
    auto device = std::make_shared<test::MemoryDevice>();
    GlyphCache cache(device);
    cache.get(f, 'A');
    device.reset();  // the platform went first
    EXPECT_EQ(cache.get(f, 'B').texture, 0u);
  }
  {
    log::Capture cap;
    auto device = std::make_shared<test::MemoryDevice>();
    GlyphCache cache(device, {32, 1, true});
    EXPECT_EQ(cache.get(f, 'W').texture, 0u);
    EXPECT_EQ(cache.get(f, 'M').texture, 0u);
    EXPECT_EQ(cap.lines(), 1) << cap.text();
    EXPECT_TRUE(cap.contains("does not fit")) << cap.text();
  }
  {
    log::Capture cap;
    auto device = std::make_shared<test::MemoryDevice>();
    device->failCreate = true;
    GlyphCache cache(device);
    EXPECT_EQ(cache.get(f, 'W').texture, 0u);
    EXPECT_EQ(cache.get(f, 'M').texture, 0u);
    EXPECT_EQ(cap.lines(), 1) << cap.text();
  }
}

}  // namespace
}  // namespace bv
