// Frames of the prototype scene for review, written to the build folder (prototype_*.png):
// level 1 and the largest, level 20, in play with tiles in the bar, and the win popup.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/image_io.h"
#include "engine/render/render_system.h"
#include "tests/game/prototype/prototype_rig.h"

namespace brightvale::prototype::test {
namespace {

constexpr double kShotDt = 1.0 / 20;

void Shot(ProtoRig& rig, const std::string& name) {
  auto& render = rig.world.system<bv::RenderSystem>();
  render.setDrawingPaused(false);
  render.step(rig.world);
  render.setDrawingPaused(true);
  ASSERT_TRUE(rig.platform.saveScreenshot(name));
  bv::Image img;
  ASSERT_TRUE(bv::loadPng(name, img));
  EXPECT_EQ(img.width, 540);
  EXPECT_EQ(img.height, 960);
}

void TapFirstTappable(ProtoRig& rig, int taps) {
  for (int i = 0; i < taps; ++i)
    for (Tile* t : rig.Board()->TilesOnBoard())
      if (t->isClickable) {
        rig.TapTile(t);
        rig.Seconds(0.1);
        break;
      }
  rig.Seconds(0.6);
}

TEST(PrototypeScreens, TwoLevelsInPlayAndTheWinPopup) {
  for (int level : {1, 20}) {
    SCOPED_TRACE(level);
    ProtoRig rig({}, true, kShotDt);
    rig.playerState->store().setInt(kLevelKey, level);
    rig.Load();
    rig.Seconds(0.6);
    TapFirstTappable(rig, 2);
    Shot(rig, "prototype_level" + std::to_string(level) + ".png");
  }
  ProtoRig rig({}, true, kShotDt);
  rig.Load();
  rig.Seconds(0.6);
  rig.PlayToWin();
  rig.Seconds(1.5);
  ASSERT_TRUE(rig.Manager()->winPopUp->activeSelf());
  Shot(rig, "prototype_win.png");
}

}  // namespace
}  // namespace brightvale::prototype::test
