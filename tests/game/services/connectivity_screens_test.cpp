// The connection overlay and the update prompt over a level in play, drawn headless for
// looking at (connection_overlay.png, version_prompt.png in the build folder).

#include <gtest/gtest.h>

#include "engine/render/image_io.h"
#include "engine/render/render_system.h"
#include "game/services/connectivity.h"
#include "game/services/connectivity_install.h"
#include "game/services/version_checker.h"
#include "tests/game/play/play_rig.h"

namespace brightvale::test {
namespace {

void Shot(PlayRig& rig, const char* file) {
  auto& render = rig.world.system<bv::RenderSystem>();
  render.setDrawingPaused(false);
  render.step(rig.world);
  render.setDrawingPaused(true);
  ASSERT_TRUE(rig.platform.saveScreenshot(file));
  bv::Image img;
  ASSERT_TRUE(bv::loadPng(file, img));
  EXPECT_EQ(img.width, 540);
}

TEST(LiveCheckScreens, TheOverlayThenThePromptAboveIt) {
  PlayRig rig({540, 960}, true, 1.0 / 20);
  Config::SetCurrLevel(8, true);
  rig.SetLevel(8, PlayRig::PictureLevel());
  rig.Load();
  rig.UntilPlaying();
  LiveChecksOptions o;
  o.hostedBackend = false;
  InstallLiveChecks(rig.world, o);
  ASSERT_TRUE(CheckInternetConnection::Instance && VersionChecker::Instance);
  rig.Frames(2);
  CheckInternetConnection::Instance->isInternetAvailable = false;  // as a failed probe leaves it
  rig.Frames(2);
  Shot(rig, "connection_overlay.png");
  VersionChecker::Instance->version = "1.0.0";
  VersionChecker::Instance->OnTitleVersions("1.1.0", "");
  rig.Frames(12);
  Shot(rig, "version_prompt.png");
}

}  // namespace
}  // namespace brightvale::test
