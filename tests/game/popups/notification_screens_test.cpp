// A burst of toasts over a level in play, drawn headless for looking at (toasts_stack.png in
// the build folder).

#include <gtest/gtest.h>

#include "engine/render/image_io.h"
#include "engine/render/render_system.h"
#include "game/popups/common/notification_popup.h"
#include "tests/game/play/play_rig.h"

namespace brightvale::test {
namespace {

TEST(ToastScreens, AStackOverALevel) {
  PlayRig rig({540, 960}, true, 1.0 / 20);
  Config::SetCurrLevel(8, true);
  rig.SetLevel(8, PlayRig::PictureLevel());
  rig.Load();
  rig.UntilPlaying();
  ASSERT_NE(NotificationPopup::instance, nullptr);
  for (const char* text : {"Buy Success!", "Not enough Coin!", "Revive Fail!"}) {
    NotificationPopup::instance->AddNotification(text);
    rig.Frames(1);
  }
  rig.Frames(2);
  auto& render = rig.world.system<bv::RenderSystem>();
  render.setDrawingPaused(false);
  render.step(rig.world);
  render.setDrawingPaused(true);
  ASSERT_TRUE(rig.platform.saveScreenshot("toasts_stack.png"));
  bv::Image img;
  ASSERT_TRUE(bv::loadPng("toasts_stack.png", img));
  EXPECT_EQ(img.width, 540);
}

}  // namespace
}  // namespace brightvale::test
