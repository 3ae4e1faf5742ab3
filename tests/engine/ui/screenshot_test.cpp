#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/headless/headless_platform.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/recycling_grid.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "tools/artbake/atlas_paths.h"

namespace bv::ui {
namespace {

// A settings-like test screen: a panel with a title, two toggles, a bar meter, a radial
// meter, two buttons and a level list scrolled to its middle.
const char* kScreen = R"({
  "name": "TestScreen",
  "components": [{"type": "Canvas", "sortOrder": 0}],
  "styles": {
    "title": {"size": 72, "align": "center", "valign": "middle", "outline": {"color": "#6B3A12", "width": 4}},
    "label": {"size": 44, "align": "left", "valign": "middle", "wrap": false},
    "button": {"size": 56, "align": "center", "valign": "middle", "shadow": {"color": "#00000060", "offset": [0, 4]}}
  },
  "objects": [
    {"name": "Background", "components": [{"type": "Image", "sprite": "UI/bg_menu"}]},
    {"name": "Panel", "rect": {"size": [960, 1640], "pos": [0, -40]},
     "components": [{"type": "Image", "sprite": "UI/panel", "imageType": "Sliced"}],
     "children": [
       {"name": "Title", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "pos": [0, -50], "size": [800, 110]},
        "components": [{"type": "Text", "text": "Test Screen", "style": "title", "color": "#FFE9A8"}]},
       {"name": "SoundLabel", "rect": {"anchor": [0, 1], "pivot": [0, 0.5], "pos": [90, -230], "size": [400, 96]},
        "components": [{"type": "Text", "text": "Sound", "style": "label", "color": "#6B4A2A"}]},
       {"name": "Sound", "rect": {"anchor": [1, 1], "pivot": [1, 0.5], "pos": [-90, -230], "size": [160, 96]},
        "components": [{"type": "Image", "sprite": "UI/toggle_off"}, {"type": "Toggle", "isOn": true, "checkmark": "On"}],
        "children": [{"name": "On", "components": [{"type": "Image", "sprite": "UI/toggle_on"}]}]},
       {"name": "MusicLabel", "rect": {"anchor": [0, 1], "pivot": [0, 0.5], "pos": [90, -350], "size": [400, 96]},
        "components": [{"type": "Text", "text": "Music", "style": "label", "color": "#6B4A2A"}]},
       {"name": "Music", "rect": {"anchor": [1, 1], "pivot": [1, 0.5], "pos": [-90, -350], "size": [160, 96]},
        "components": [{"type": "Image", "sprite": "UI/toggle_off"}, {"type": "Toggle", "isOn": false, "checkmark": "On"}],
        "children": [{"name": "On", "components": [{"type": "Image", "sprite": "UI/toggle_on"}]}]},
       {"name": "Meter", "rect": {"anchor": [0.5, 1], "pos": [-70, -480], "size": [640, 56]},
        "components": [{"type": "Image", "sprite": "UI/bar_bg", "imageType": "Sliced"}],
        "children": [
          {"name": "Fill", "rect": {"stretch": true, "offsetMin": [8, 8], "offsetMax": [-8, -8]},
           "components": [{"type": "Image", "sprite": "UI/bar_fill", "imageType": "Filled", "fillAmount": 0.6}]}]},
       {"name": "Wheel", "rect": {"anchor": [1, 1], "pos": [-150, -480], "size": [120, 120]},
        "components": [{"type": "Image", "color": "#00000030", "sprite": "UI/circle"}],
        "children": [
          {"name": "Fill", "components": [{"type": "Image", "sprite": "UI/circle", "color": "#FFB020",
                                           "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": "Top",
                                           "fillAmount": 0.7}]}]},
       {"name": "List", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "pos": [0, -600], "size": [840, 720]},
        "components": [{"type": "Image", "color": "#F3DDB0"},
                       {"type": "ScrollView", "content": "Content"},
                       {"type": "RecyclingGrid", "count": 1000, "columns": 4, "cellSize": [180, 180],
                        "spacing": [16, 16], "padding": [0, 0, 16, 16],
                        "cell": {"name": "Cell", "components": [{"type": "Image", "sprite": "UI/slot", "imageType": "Sliced"},
                                                                 {"type": "Button"}],
                                 "children": [{"name": "Label", "components": [
                                   {"type": "Text", "style": "button", "size": 52, "color": "#FFFFFF", "raycastTarget": false}]}]}}],
        "children": [{"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1]}}]},
       {"name": "Play", "rect": {"anchor": [0.5, 0], "pos": [-220, 150], "size": [400, 164]},
        "components": [{"type": "Image", "sprite": "UI/button_green", "imageType": "Sliced"}, {"type": "Button"}],
        "children": [{"name": "Label", "rect": {"stretch": true, "offsetMin": [0, 12]},
                      "components": [{"type": "Text", "text": "Play", "style": "button"}]}]},
       {"name": "Shop", "rect": {"anchor": [0.5, 0], "pos": [220, 150], "size": [400, 164]},
        "components": [{"type": "Image", "sprite": "UI/button_orange", "imageType": "Sliced"}, {"type": "Button"}],
        "children": [{"name": "Label", "rect": {"stretch": true, "offsetMin": [0, 12]},
                      "components": [{"type": "Text", "text": "Shop", "style": "button"}]}]}
     ]}
  ]
})";

Color pixelAt(const bv::Image& img, Vec2 p) {
  const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
  const uint8_t* px = &img.rgba[static_cast<size_t>(y * img.width + x) * 4];
  return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
}

float distance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

struct Shot {
  HeadlessPlatform platform;
  World world;
  Object* screen = nullptr;
  Canvas* canvas = nullptr;

  explicit Shot(Vec2 size) : platform(1.0 / 60, size) {}

  bool build() {
    if (!platform.enableDrawing(world)) return false;
    world.system<RenderSystem>().loadAtlasFolder(kAtlasDir);
    auto tmpl = parseLayout(kScreen, "screens/test_screen.json");
    if (!tmpl) return false;
    screen = world.instantiate(*tmpl);
    canvas = screen->getComponent<Canvas>();
    auto* grid = screen->find("Panel/List")->getComponent<RecyclingGrid>();
    grid->setBind([](Object& cell, int index) {
      cell.find("Label")->getComponent<Text>()->setText(std::to_string(index + 1));
    });
    runFrames(world, platform, 1);
    grid->jumpTo(500);
    // Half a row further, so the view cuts a row at its top edge (clipping shows).
    auto* sr = screen->find("Panel/List")->getComponent<ScrollRect>();
    auto* content = sr->content();
    content->setAnchoredPosition(content->anchoredPosition() + Vec2{0, 90});
    runFrames(world, platform, 2);
    return canvas != nullptr;
  }
  Vec2 screenOf(const char* path, Vec2 frac) {
    const Rect b = screen->find(path)->getComponent<RectTransform>()->worldBounds();
    return canvas->canvasToScreen({b.xMin() + b.width * frac.x, b.yMin() + b.height * frac.y});
  }
};

TEST(Screenshot, TestScreenRendersAndSaves) {
  Shot shot({540, 960});
  ASSERT_TRUE(shot.build());
  const auto file = std::filesystem::path(BV_UI_TEST_OUTPUT) / "ui_screen.png";
  ASSERT_TRUE(shot.platform.saveScreenshot(file));
  bv::Image img;
  ASSERT_TRUE(shot.platform.grabFrame(img));

  // The bar meter is filled to 60%: the fill's art at 30%, the empty groove at 90%.
  const Color filled = pixelAt(img, shot.screenOf("Panel/Meter", {0.3f, 0.5f}));
  const Color empty = pixelAt(img, shot.screenOf("Panel/Meter", {0.9f, 0.5f}));
  EXPECT_GT(distance(filled, empty), 0.3f);
  // Cells stop at the list's edge: just above it is the panel, the same as left of the list.
  const Color aboveList = pixelAt(img, shot.screenOf("Panel/List", {0.5f, 1.0f}) - Vec2{0, 3});
  const Color panel = pixelAt(img, shot.screenOf("Panel/List", {0.0f, 1.0f}) - Vec2{4, 3});
  EXPECT_LT(distance(aboveList, panel), 0.05f);
}

TEST(Screenshot, WideWindowKeepsTheUiInsideTheLetterbox) {
  Shot shot({1600, 900});
  ASSERT_TRUE(shot.build());
  ASSERT_TRUE(shot.platform.saveScreenshot(std::filesystem::path(BV_UI_TEST_OUTPUT) / "ui_screen_wide.png"));
  bv::Image img;
  ASSERT_TRUE(shot.platform.grabFrame(img));
  const Viewport& vp = shot.world.camera().viewport;
  const Color bar = pixelAt(img, {vp.x - 20, 450});
  const Color inside = pixelAt(img, {vp.x + 20, 450});
  EXPECT_GT(distance(bar, inside), 0.05f) << "the background fills the viewport only";
  EXPECT_LT(distance(pixelAt(img, {10, 10}), bar), 0.01f);
}

}  // namespace
}  // namespace bv::ui
