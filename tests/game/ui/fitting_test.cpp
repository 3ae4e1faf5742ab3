#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "game/ui/screen_fitting.h"
#include "tests/game/ui/ui_rig.h"

namespace brightvale::test {
namespace {

struct Shape {
  const char* name;
  bv::Vec2 screen;
  float match;
  float cameraSize;  // from 11.04
  float background;
};

const Shape kShapes[] = {
    {"9:16", {540, 960}, 0, 11.04f, 1},
    {"9:19.5", {540, 1170}, 0, 13.455f, 1},
    {"3:4", {720, 960}, 1, 8.28f, 0.75f / 0.5625f + 0.05f},
    {"16:9", {1280, 720}, 1, 3.4931f, (1280.0f / 720) / 0.5625f + 0.05f},
};

struct FitRig : UiRig {
  explicit FitRig(bv::Vec2 screen) : UiRig(1.0 / 60, screen) {
    canvas->addComponent<CanvasScaler>();
    bbScaler = &canvas->addComponent<BBCanvasScaler>();
    bv::Object& cam = world.createObject("Camera");
    fit = &cam.addComponent<CameraFitWidth>();
    bv::Object& bgRoot = world.createObject("Backdrop");
    bgRoot.addComponent<bv::ui::Canvas>(-10);
    bv::Object& bg = bgRoot.addChild("Background");
    bg.addComponent<bv::ui::RectTransform>().setSize({1080, 1920});
    background = &bg.addComponent<BackgroundFitAll>();
    frames(2);
  }
  bv::ui::Rect screenRectOf(const bv::ui::Rect& canvasRect) {
    return canvas->getComponent<bv::ui::Canvas>()->canvasToScreenRect(canvasRect);
  }
  BBCanvasScaler* bbScaler;
  CameraFitWidth* fit;
  BackgroundFitAll* background;
};

void expectRect(const bv::ui::Rect& a, const bv::ui::Rect& b) {
  EXPECT_NEAR(a.x, b.x, 0.05f);
  EXPECT_NEAR(a.y, b.y, 0.05f);
  EXPECT_NEAR(a.width, b.width, 0.05f);
  EXPECT_NEAR(a.height, b.height, 0.05f);
}

TEST(ScreenFitting, TheDesignFitsEveryWindowShape) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    FitRig rig(s.screen);
    const bv::Viewport& vp = rig.world.camera().viewport;
    EXPECT_EQ(vp.x, 0);
    EXPECT_EQ(vp.width, s.screen.x) << "the whole window, no letterbox";
    EXPECT_EQ(rig.canvas->getComponent<CanvasScaler>()->matchWidthOrHeight, s.match);
    EXPECT_NEAR(rig.world.camera().halfHeight, s.cameraSize, 1e-3f);
    EXPECT_NEAR(rig.world.camera().halfWidth() * 2, 12.42f, 1e-3f) << "the visible width is kept";
    EXPECT_NEAR(rig.background->transform().localScale().x, s.background, 1e-4f);

    // The canvas covers the window; the 1080 x 1920 design sits whole inside it, touching
    // the two edges the scaler matches.
    const auto* root = rig.canvas->getComponent<bv::ui::RectTransform>();
    expectRect(rig.screenRectOf(root->worldBounds()), {0, 0, s.screen.x, s.screen.y});
    // The design area in the root's own space, which the scaler scales.
    const float k = rig.canvas->transform().localScale().x;
    const bv::ui::Rect ref = bv::ui::Canvas::referenceRect();
    const bv::ui::Rect design = rig.screenRectOf({ref.x * k, ref.y * k, ref.width * k, ref.height * k});
    if (s.match == 0) {
      EXPECT_NEAR(design.width, s.screen.x, 0.05f);
      EXPECT_LE(design.height, s.screen.y + 0.05f);
    } else {
      EXPECT_NEAR(design.height, s.screen.y, 0.05f);
      EXPECT_LE(design.width, s.screen.x + 0.05f);
    }
    EXPECT_NEAR(design.center().x, s.screen.x / 2, 0.05f);
    EXPECT_NEAR(design.center().y, s.screen.y / 2, 0.05f);
  }
}

TEST(ScreenFitting, KeepingTheHeightOnWiderWindowsShowsTheWholeDesign) {
  const float designW = 2 * 11.04f * 0.5625f, designH = 2 * 11.04f;
  const float expected[] = {11.04f, 13.455f, 11.04f, 11.04f};
  int i = 0;
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    bv::Camera cam;
    cam.viewport = {0, 0, s.screen.x, s.screen.y};
    CameraFitWidth fit;
    fit.keepHeightWhenWider = true;
    cam.halfHeight = fit.SizeFor(s.screen.x / s.screen.y);
    EXPECT_NEAR(cam.halfHeight, expected[i++], 1e-3f);
    EXPECT_GE(cam.halfWidth() * 2, designW - 1e-3f);
    EXPECT_GE(cam.halfHeight * 2, designH - 1e-3f);
  }
}

TEST(ScreenFitting, ATapOnAnEdgeAnchoredElementReachesIt) {
  FitRig rig({540, 1170});
  bv::Object& bar = rig.canvas->addChild("TopBar");
  bar.addComponent<bv::ui::RectTransform>().set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120});
  bar.addComponent<bv::ui::Image>();
  auto& b = bar.addComponent<BBUIButton>();
  b.UseOnPointerClick = true;
  int clicks = 0;
  b.OnPointerClickCallBack_Start.add([&] { ++clicks; });
  rig.frames(2);
  rig.input.tap({270, 20});  // 20 px from the top of the window, above the 9:16 design area
  rig.frames(2);
  EXPECT_EQ(clicks, 1);
}

TEST(ScreenFitting, ResizingRefitsAndLeavingGivesTheLetterboxBack) {
  bv::HeadlessPlatform wide(1.0 / 60, {1280, 720});
  FitRig rig({540, 960});
  EXPECT_NEAR(rig.world.camera().halfHeight, 11.04f, 1e-4f);
  // A window dragged to another shape: the platform letterboxes, the fit follows.
  bv::runFrames(rig.world, wide, 2);
  EXPECT_EQ(rig.world.camera().viewport.width, 1280);
  EXPECT_NEAR(rig.world.camera().halfHeight, 3.4931f, 1e-3f);
  EXPECT_EQ(rig.canvas->getComponent<CanvasScaler>()->matchWidthOrHeight, 1);

  rig.world.destroy(*rig.fit);
  rig.world.destroy(*rig.canvas->getComponent<CanvasScaler>());
  bv::runFrames(rig.world, wide, 2);
  EXPECT_EQ(rig.world.camera().viewport.width, 720 * 9.0f / 16.0f);
  EXPECT_EQ(rig.world.camera().halfHeight, bv::Camera{}.halfHeight);
  EXPECT_EQ(rig.canvas->transform().localScale(), bv::Vec3::one());
}

}  // namespace
}  // namespace brightvale::test
