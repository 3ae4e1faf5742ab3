#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/sdl/sdl_render_device.h"
#include "engine/render/image_io.h"
#include "engine/render/text/text_mesh.h"
#include "text_test_util.h"

namespace bv {
namespace {

struct Rgb {
  int r, g, b;
};

struct Offscreen : ::testing::Test {
  std::shared_ptr<RenderDevice> device;
  std::unique_ptr<TextContext> text;
  DrawList list;
  Image frame;

  void open(int w, int h) {
    device = SdlRenderDevice::createOffscreen(w, h);
    ASSERT_TRUE(device);
    text = std::make_unique<TextContext>(device);
  }
  void rect(Vec2 at, Vec2 size, Color c) {
    const Vec2 corners[4] = {at, {at.x + size.x, at.y}, at + size, {at.x, at.y + size.y}};
    list.addQuad({DrawPass::Ui, {}, 0}, 0, corners, 0, 0, 1, 1, c);
  }
  void draw(Color background) {
    device->clear(background);
    list.sort();
    list.submit(*device);
    ASSERT_TRUE(device->readPixels(frame));
  }
  Rgb at(int x, int y) const {
    const uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

// White glyphs over black: each pixel on screen must equal the glyph bitmap's coverage,
// texel for texel, even when the element sits at a fractional position.
TEST_F(Offscreen, GlyphsLandOnWholePixelsExactlyAsRasterised) {
  open(240, 140);
  TextStyle style;
  style.size = 48;
  TextMesh mesh;
  mesh.update(text->layout(), "Rg  jQ", style, {220, 100});
  mesh.emit(list, {DrawPass::Ui, {}, 0}, {10.4f, 20.6f});
  draw(Color::black());

  Font& font = *text->fonts().get("Quicksand-Bold", 48);
  const TextLayoutResult& r = mesh.result();
  ASSERT_EQ(r.fill.size(), 4u);
  const char32_t order[] = {U'R', U'g', U'j', U'Q'};
  long inkDrawn = 0, inkExpected = 0;
  for (size_t i = 0; i < 4; ++i) {
    const GlyphBitmap bmp = font.rasterize(order[i], 0);
    const TextQuad& q = r.fill[i];
    ASSERT_EQ(q.x1 - q.x0, bmp.image.width);
    const int x0 = 10 + static_cast<int>(q.x0), y0 = 21 + static_cast<int>(q.y0);
    for (int y = 0; y < bmp.image.height; ++y)
      for (int x = 0; x < bmp.image.width; ++x)
        ASSERT_NEAR(at(x0 + x, y0 + y).r, test::alphaAt(bmp.image, x, y), 2)
            << "glyph " << i << " at " << x << "," << y;
    for (int y = 0; y < bmp.image.height; ++y)
      for (int x = 0; x < bmp.image.width; ++x) inkExpected += test::alphaAt(bmp.image, x, y);
  }
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) inkDrawn += at(x, y).r;
  EXPECT_NEAR(static_cast<double>(inkDrawn), static_cast<double>(inkExpected), inkExpected * 0.01)
      << "nothing drawn outside the glyph cells, nothing cut off (descenders of g and j)";
}

TEST_F(Offscreen, OutlineRingsTheFillAndTheShadowFallsBehindBoth) {
  open(200, 200);
  TextStyle style;
  style.size = 96;
  style.color = Color::white();
  style.outline = {{0, 1, 0, 1}, 4};
  style.shadow = {{1, 0, 0, 1}, {8, 8}};
  TextMesh mesh;
  mesh.update(text->layout(), "I", style, {200, 200});
  mesh.emit(list, {DrawPass::Ui, {}, 0}, {40, 20});
  draw({0, 0, 1, 1});

  const TextQuad& fill = mesh.result().fill.at(0);
  const TextQuad& ring = mesh.result().outline.at(0);
  const int midY = 20 + static_cast<int>((fill.y0 + fill.y1) / 2);
  const int midX = 40 + static_cast<int>((fill.x0 + fill.x1) / 2);
  const Rgb centre = at(midX, midY);
  EXPECT_GT(centre.r, 240);
  EXPECT_GT(centre.b, 240) << "fill on top";
  const Rgb leftOfInk = at(40 + static_cast<int>(fill.x0) - 2, midY);
  EXPECT_GT(leftOfInk.g, 200);
  EXPECT_LT(leftOfInk.r, 60);
  const Rgb pastRing = at(40 + static_cast<int>(ring.x1) + 3, midY);
  EXPECT_GT(pastRing.r, 200) << "shadow beyond the ring, offset right and down";
  EXPECT_LT(pastRing.b, 60);
  const Rgb aboveShadow = at(40 + static_cast<int>(ring.x1) + 3, 20 + static_cast<int>(ring.y0) + 2);
  EXPECT_GT(aboveShadow.b, 200) << "the shadow starts lower";
}

// Not a check: the picture to look at when text rendering changes.
TEST_F(Offscreen, RendersTheSampleSheet) {
  open(720, 1000);
  TextLayout& layout = text->layout();
  std::vector<std::unique_ptr<TextMesh>> meshes;
  auto add = [&](const std::string& s, const TextStyle& style, Vec2 at, Vec2 box, Color boxColor) {
    rect(at, box, boxColor);
    auto m = std::make_unique<TextMesh>();
    m->update(layout, s, style, box);
    m->emit(list, {DrawPass::Ui, {}, 0}, at);
    meshes.push_back(std::move(m));
  };
  const Color panel{0.2f, 0.25f, 0.36f, 1};

  TextStyle title;
  title.size = 72;
  title.color = {1.0f, 0.84f, 0.3f, 1};
  title.hAlign = HAlign::Center;
  title.vAlign = VAlign::Middle;
  title.outline = {{0.25f, 0.12f, 0.05f, 1}, 4};
  title.shadow = {{0, 0, 0, 0.5f}, {0, 6}};
  add("Brightvale Tiles", title, {20, 20}, {680, 110}, panel);

  TextStyle button;
  button.size = 56;
  button.hAlign = HAlign::Center;
  button.vAlign = VAlign::Middle;
  button.outline = {{0.1f, 0.35f, 0.1f, 1}, 3};
  add("Play", button, {210, 150}, {300, 100}, {0.35f, 0.75f, 0.3f, 1});

  TextStyle body;
  body.font = "Comfortaa-Bold";
  body.size = 36;
  body.hAlign = HAlign::Center;
  body.shadow = {{0, 0, 0, 0.6f}, {2, 2}};
  add("Match three tiles of the same kind to clear the board. Jumpy gnomes quietly pack 99 boxes!", body,
      {20, 270}, {680, 170}, panel);

  TextStyle rich;
  rich.size = 40;
  add("Coins: <color=#FFD700>1,250</color>   Stars: <color=Lime>3</color>  <color=#FF6060>Lives 0</color>",
      rich, {20, 460}, {680, 60}, panel);

  TextStyle fit;
  fit.size = 40;
  fit.bestFit = {true, 16, 64};
  fit.hAlign = HAlign::Center;
  fit.vAlign = VAlign::Middle;
  add("Best fit shrinks this long label into its box", fit, {20, 540}, {330, 90}, panel);
  add("Short", fit, {370, 540}, {330, 90}, panel);

  TextStyle numbers;
  numbers.size = 48;
  numbers.hAlign = HAlign::Right;
  numbers.vAlign = VAlign::Bottom;
  numbers.outline = {{0, 0, 0, 1}, 2};
  add("1234567890\n+25", numbers, {20, 650}, {330, 130}, panel);

  TextStyle small;
  small.size = 32;
  small.vAlign = VAlign::Top;
  add("gjpqy \xC3\x85g\xC3\xA9 AV To Wa\nbad:\xFF\xE2\x82!", small, {370, 650}, {330, 130}, panel);

  TextStyle overflow;
  overflow.size = 32;
  overflow.wrap = false;
  overflow.color = {0.8f, 0.9f, 1.0f, 1};
  add("No wrap: this line runs past its box", overflow, {20, 800}, {330, 40}, panel);

  TextStyle faded = body;
  faded.font = "Quicksand-Bold";
  faded.size = 40;
  faded.vAlign = VAlign::Middle;
  rect({20, 860}, {680, 120}, panel);
  auto m = std::make_unique<TextMesh>();
  m->update(layout, "Half alpha, emitted at x + 0.5", faded, {680, 120});
  m->emit(list, {DrawPass::Ui, {}, 0}, {20.5f, 860.4f}, 0.5f);
  meshes.push_back(std::move(m));

  draw({0.1f, 0.12f, 0.18f, 1});
  const auto file = std::filesystem::path(BV_TEXT_SAMPLE_DIR) / "text_sample.png";
  ASSERT_TRUE(savePng(file, frame));
  std::printf("sample: %s\n", file.c_str());

  // Small text and the title's edge blown up 3x, pixel for pixel, to judge sharpness by eye.
  const struct { int x, y, w, h; } crops[] = {{370, 650, 330, 130}, {80, 30, 330, 100}};
  constexpr int kZoom = 3;
  Image zoom;
  zoom.width = 330 * kZoom;
  zoom.height = (130 + 100) * kZoom;
  zoom.rgba.assign(static_cast<size_t>(zoom.width) * zoom.height * 4, 255);
  int top = 0;
  for (const auto& c : crops) {
    for (int y = 0; y < c.h * kZoom; ++y)
      for (int x = 0; x < c.w * kZoom; ++x)
        std::copy_n(&frame.rgba[(static_cast<size_t>(c.y + y / kZoom) * frame.width + c.x + x / kZoom) * 4],
                    4, &zoom.rgba[(static_cast<size_t>(top + y) * zoom.width + x) * 4]);
    top += c.h * kZoom;
  }
  ASSERT_TRUE(savePng(file.parent_path() / "text_sample_zoom.png", zoom));
}

}  // namespace
}  // namespace bv
