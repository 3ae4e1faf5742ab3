#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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

// A frame that would show the same picture is not drawn again; anything that changes the
// picture, or the window losing it, draws.
TEST_F(Offscreen, RedrawsOnlyWhenThePictureChanges) {
  auto& render = world.system<RenderSystem>();
  Object& o = world.createObject("s");
  o.addComponent<SpriteRenderer>(render.sprite("UI/dim")).setSize({2, 2});
  runFrames(world, platform, 1);
  EXPECT_TRUE(render.frameDrawn());
  runFrames(world, platform, 1);
  EXPECT_FALSE(render.frameDrawn());
  o.transform().setLocalPosition({0.5f, 0, 0});
  runFrames(world, platform, 1);
  EXPECT_TRUE(render.frameDrawn()) << "moved";
  EXPECT_NEAR(pixel(270 + 45, 480).r, 1, 0.02) << "the last picture stays on the surface";
  runFrames(world, platform, 1);
  EXPECT_FALSE(render.frameDrawn());
  render.requestRedraw();
  runFrames(world, platform, 1);
  EXPECT_TRUE(render.frameDrawn()) << "asked for (window exposed)";
  render.setOutputHidden(true);
  o.transform().setLocalPosition({0, 0, 0});
  runFrames(world, platform, 1);
  EXPECT_FALSE(render.frameDrawn()) << "minimised: nothing to draw on";
  render.setOutputHidden(false);
  runFrames(world, platform, 1);
  EXPECT_TRUE(render.frameDrawn()) << "shown again";
}

// The atlas is baked for a 1920-pixel-tall canvas: a window half as tall or less reads it
// at half size, a taller one whole.
TEST(OffscreenAtlas, TheWindowsHeightPicksTheAtlasSize) {
  for (const auto& [size, half] : {std::pair{Vec2{540, 960}, true}, std::pair{Vec2{300, 900}, true},
                                   std::pair{Vec2{1080, 1920}, false}, std::pair{Vec2{900, 1000}, false}}) {
    SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
    HeadlessPlatform platform{1.0 / 60, size};
    World world;
    ASSERT_TRUE(platform.enableDrawing(world));
    auto& render = world.system<RenderSystem>();
    render.loadAtlasFolder(kAtlasDir);
    world.createObject("s").addComponent<SpriteRenderer>(render.sprite("UI/dim")).setSize({2, 2});
    runFrames(world, platform, 1);
    EXPECT_EQ(render.atlas().halfSize(), half);
  }
}

// A picture wholly under the opaque face of a tile is not drawn; a tile half out from under
// it is.
TEST_F(Offscreen, PicturesWhollyUnderOpaqueTilesAreLeftOut) {
  auto& render = world.system<RenderSystem>();
  auto sprite = [&](const char* name, Vec3 at, const char* layer) {
    Object& o = world.createObject(name);
    o.transform().setLocalPosition(at);
    auto& r = o.addComponent<SpriteRenderer>(render.sprite(name));
    r.setSortingLayer(layer);
    return &r;
  };
  sprite("Tile/face", {0, 0, 0}, "Floor2");
  SpriteRenderer* coin = sprite("Icon/coin", {0, 0, 0}, "Floor1");
  sprite("Tile/face", {0.7f, 0, 0}, "Floor1");
  render.setClearColor({0, 0, 0, 1});
  runFrames(world, platform, 1);
  EXPECT_EQ(render.lastFrame().itemCount(), 4u);
  EXPECT_EQ(render.lastFrame().drawnCount(), 3u) << "the backdrop, both tiles: not the coin";
  coin->object().transform().setLocalPosition({-2, 0, 0});
  runFrames(world, platform, 1);
  EXPECT_EQ(render.lastFrame().drawnCount(), 4u);
}

// Leaving out and cutting hidden pictures changes no pixel: floors of tiles shifted by
// fractions of a tile, drawn with occlusion and without.
TEST_F(Offscreen, OcclusionLeavesThePictureAsItWas) {
  auto& render = world.system<RenderSystem>();
  for (int floor = 0; floor < 3; ++floor)
    for (int i = 0; i < 9; ++i) {
      Object& o = world.createObject("t");
      o.transform().setLocalPosition(
          {(i % 3) * 1.05f + floor * 0.37f - 1.4f, (i / 3) * 1.13f - floor * 0.29f - 1, 0});
      for (const char* name : {"Tile/face", "Sprite/fruits/3"}) {
        Object& part = o.addChild(name);
        auto& r = part.addComponent<SpriteRenderer>(render.sprite(name));
        r.setSortingLayer("Floor" + std::to_string(floor + 1));
        r.setSortingOrder(name[0] == 'T' ? 0 : 1);
      }
    }
  runFrames(world, platform, 1);
  Image with, without;
  ASSERT_TRUE(platform.grabFrame(with));
  EXPECT_LT(render.lastFrame().drawnCount(), render.lastFrame().itemCount());
  render.setOcclusion(false);
  runFrames(world, platform, 1);
  ASSERT_TRUE(platform.grabFrame(without));
  size_t differ = 0;
  for (size_t i = 0; i < with.rgba.size(); ++i) differ += with.rgba[i] != without.rgba[i];
  EXPECT_EQ(differ, 0u);
}

TEST(SpriteAtlasPages, LoadWhenTheirPicturesAreFirstAskedFor) {
  SpriteAtlas atlas({});
  ASSERT_GE(atlas.loadFolder(kAtlasDir), 3);
  EXPECT_EQ(atlas.pagesLoaded(), 0u);
  ASSERT_TRUE(atlas.find("UI/bg_menu"));
  EXPECT_EQ(atlas.pagesLoaded(), 1u);
  ASSERT_TRUE(atlas.find("Tile/face"));
  ASSERT_TRUE(atlas.find("Icon/coin"));
  EXPECT_EQ(atlas.pagesLoaded(), 2u) << "the play background is never read for the menu";
}

TEST(SpriteAtlasPages, ABrokenPageShowsPlaceholders) {
  const auto dir = std::filesystem::temp_directory_path() / ("bv_atlas_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "p.json") << R"({"page": "p.page", "size": [8, 8],
      "regions": {"A": {"x": 0, "y": 0, "w": 8, "h": 8, "opaque": [0, 0, 8, 8]}}})";
  std::ofstream(dir / "p.page") << "BVPG not pixels at all";
  SpriteAtlas atlas({});
  EXPECT_EQ(atlas.loadFolder(dir), 1);
  const auto a = atlas.find("A");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->placeholder);
  EXPECT_FALSE(a->hasOpaque) << "a placeholder hides nothing";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bv
