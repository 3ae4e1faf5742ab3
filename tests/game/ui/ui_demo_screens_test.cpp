#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/demo/ui_demo_scene.h"
#include "engine/base/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/render/render_system.h"
#include "engine/ui/anim/preset_loader.h"
#include "game/ui/bb_ui_button.h"
#include "tools/artbake/atlas_paths.h"

namespace brightvale::test {
namespace {

// The UIDemo scene drawn headless at the four window shapes; the pictures are kept for
// looking at (ui_demo_<shape>_<ms>.png next to this test's binary).
struct Shot {
  explicit Shot(bv::Vec2 size) : platform(1.0 / 60, size) {}
  ~Shot() { SettingBBUIButton::isClickAvaiable = true; }

  bool build() {
    if (!platform.enableDrawing(world)) return false;
    world.system<bv::RenderSystem>().loadAtlasFolder(bv::kAtlasDir);
    world.resources().addSearchRoot(BV_ASSETS_DIR);
    bv::ui::anim::registerPresetLoader(world.resources());
    world.random().seed(3);
    demo::buildUIDemoScene(world);
    return true;
  }
  bv::Color pixel(const bv::Image& img, int x, int y) const {
    const uint8_t* p = &img.rgba[static_cast<size_t>(y * img.width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }

  bv::HeadlessPlatform platform;
  bv::World world;
};

float distance(bv::Color a, bv::Color b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

struct ShapeCase {
  const char* name;
  bv::Vec2 size;
};

TEST(UIDemoScreens, FillsEveryWindowShape) {
  const ShapeCase shapes[] = {
      {"9x16", {540, 960}}, {"9x19.5", {540, 1170}}, {"3x4", {720, 960}}, {"16x9", {1280, 720}}};
  for (const ShapeCase& s : shapes) {
    SCOPED_TRACE(s.name);
    Shot shot(s.size);
    bv::log::Capture log;
    ASSERT_TRUE(shot.build());
    for (const int ms : {1000, 1750}) {
      if (ms > 1000 && std::string(s.name) != "9x16") break;  // a second moment of one shape is enough
      bv::runFrames(shot.world, shot.platform, ms * 60 / 1000 - static_cast<int>(shot.world.clock().frame()));
      const auto file = std::filesystem::path(BV_UI_TEST_OUTPUT) /
                        ("ui_demo_" + std::string(s.name) + "_" + std::to_string(ms) + ".png");
      ASSERT_TRUE(shot.platform.saveScreenshot(file));
    }
    bv::Image img;
    ASSERT_TRUE(shot.platform.grabFrame(img));
    // No bars: the background reaches every corner of the window.
    const bv::Color bar{0.04f, 0.05f, 0.07f, 1}, clear{0.08f, 0.1f, 0.14f, 1};
    const int w = img.width - 1, h = img.height - 1;
    for (const auto& [x, y] :
         {std::pair{1, h / 2}, {w - 1, h / 2}, {img.width / 2, 200}, {img.width / 2, h - 200}}) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      EXPECT_GT(distance(shot.pixel(img, x, y), bar), 0.1f);
      EXPECT_GT(distance(shot.pixel(img, x, y), clear), 0.1f);
    }
    // The one card without presets is reported once and plays at once; nothing else complains.
    EXPECT_TRUE(log.contains("Resource not found: ui_presets/NoSuchPreset")) << log.text();
    EXPECT_FALSE(log.contains("unknown")) << log.text();
    EXPECT_FALSE(log.contains("not started")) << log.text();
  }
}

}  // namespace
}  // namespace brightvale::test
