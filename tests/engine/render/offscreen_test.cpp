#include <gtest/gtest.h>

#include "engine/platform/headless/headless_platform.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "tools/artbake/atlas_paths.h"

namespace bv {
namespace {

struct Offscreen : ::testing::Test {
  HeadlessPlatform platform{1.0 / 60, {540, 960}};
  World world;

  void SetUp() override {
    ASSERT_TRUE(platform.enableDrawing(world));
    world.system<RenderSystem>().loadAtlasFolder(kAtlasDir);
  }
  Color pixel(int x, int y) {
    Image img;
    EXPECT_TRUE(platform.grabFrame(img));
    const uint8_t* p = &img.rgba[static_cast<size_t>(y * img.width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }
};

TEST_F(Offscreen, SpritesLandWhereTheCameraPutsThemInLayerOrder) {
  auto& render = world.system<RenderSystem>();
  render.setClearColor({0, 0, 1, 1});
  Object& below = world.createObject("below");
  auto& a = below.addComponent<SpriteRenderer>(render.sprite("UI/dim"));
  a.setSize({2, 2});
  a.setColor({1, 0, 0, 1});
  a.setSortingLayer("Floor2");
  Object& above = world.createObject("above");
  above.transform().setLocalPosition({1, 0, 0});
  auto& b = above.addComponent<SpriteRenderer>(render.sprite("UI/dim"));
  b.setSize({2, 2});
  b.setColor({0, 1, 0, 1});
  b.setSortingLayer("Move");
  runFrames(world, platform, 1);

  // 540 px over 10.8 world units: 50 px per unit, centre at (270, 480).
  const Color left = pixel(270 - 25, 480), overlap = pixel(270 + 25, 480), bg = pixel(10, 10);
  EXPECT_GT(left.r, 0.9f);
  EXPECT_GT(overlap.g, 0.9f) << "Move draws above Floor2";
  EXPECT_LT(overlap.r, 0.1f);
  EXPECT_GT(bg.b, 0.9f);

  b.setSortingLayer("Floor1");
  runFrames(world, platform, 1);
  EXPECT_GT(pixel(270 + 25, 480).r, 0.9f) << "Floor1 draws below Floor2";
}

TEST_F(Offscreen, MissingPictureDrawsThePlaceholderAndLogsOnce) {
  log::Capture cap;
  auto& render = world.system<RenderSystem>();
  auto s1 = render.sprite("Sprite/fruits/99");
  auto s2 = render.sprite("Sprite/fruits/99");
  EXPECT_TRUE(s1->placeholder);
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(cap.lines(), 1);
  EXPECT_TRUE(cap.contains("Missing picture: Sprite/fruits/99"));
  world.createObject("x").addComponent<SpriteRenderer>(s1);
  runFrames(world, platform, 1);
  const Color c = pixel(270, 480);
  EXPECT_TRUE((c.r > 0.9f && c.b > 0.9f && c.g < 0.1f) || (c.r < 0.1f && c.g < 0.1f && c.b < 0.1f))
      << "magenta and black checks";
}

TEST_F(Offscreen, WideWindowsAreLetterboxedToPortrait) {
  HeadlessPlatform wide{1.0 / 60, {1600, 900}};
  World w;
  ASSERT_TRUE(wide.enableDrawing(w));
  runFrames(w, wide, 1);
  const Viewport& v = w.camera().viewport;
  EXPECT_FLOAT_EQ(v.height, 900);
  EXPECT_FLOAT_EQ(v.width, 900 * 9.0f / 16.0f);
  EXPECT_FLOAT_EQ(v.x, (1600 - v.width) / 2);
  // A world point at the top-left corner of the content maps to the viewport's corner.
  const Vec2 s = w.camera().worldToScreen({-w.camera().halfWidth(), w.camera().halfHeight});
  EXPECT_NEAR(s.x, v.x, 1e-3);
  EXPECT_NEAR(s.y, 0, 1e-3);
}

}  // namespace
}  // namespace bv
