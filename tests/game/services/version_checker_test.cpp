// The version rule as a table (this build against the two accepted values), and the prompt:
// opened with its fade on the fixed clock, never closed, its button opening the store page
// through the address seam; a title without a usable version shows nothing and says so.

#include "game/services/version_checker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/tween/ease.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_loader.h"
#include "game/services/connectivity_install.h"

namespace brightvale::test {
namespace {

TEST(VersionRule, AcceptedExcludedOrUnknown) {
  using V = VersionVerdict;
  struct Case {
    const char *accepted, *old;
    V verdict;
  } cases[] = {
      {"1.0.0", "0.9.0", V::Accepted},
      {"1.1.0", "1.0.0", V::Accepted},  // the previous version is still accepted
      {"1.1.0", "1.0.5", V::Excluded},
      {"1.1.0", "", V::Excluded},
      {"1.0", "", V::Excluded},       // compared as written: "1.0" is not "1.0.0"
      {"1.1.0", "x.y", V::Excluded},  // one well-formed value decides
      {"garbage", "1.0.0", V::Accepted},
      {"", "", V::Unknown},  // no version key at all
      {"latest", "", V::Unknown},
      {" 1.0.0", "", V::Unknown},
      {"1.0.0 ", "", V::Unknown},
      {"1..0", "", V::Unknown},
      {"1.0.0.0.1", "", V::Unknown},
      {"-1.0.0", "", V::Unknown},
      {"1.0.0-beta", "", V::Unknown},
      {"1234567890.0", "", V::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.accepted) + " | " + c.old);
    EXPECT_EQ(JudgeVersion("1.0.0", c.accepted, c.old), c.verdict);
  }
}

struct VersionRig {
  VersionRig() : platform(0.05) {
    bv::log::setMinLevel(bv::LogLevel::Error);
    world.resources().addSearchRoot(BV_ASSETS_DIR);
    bv::ui::registerLayoutLoader(world.resources());
    LiveChecksOptions o;
    o.hostedBackend = false;
    o.env = [](const char* n) -> const char* {
      return std::string(n) == "BV_PACKAGE_ID" ? "com.brightvale.tiles beta&x" : nullptr;
    };
    o.openUrl = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    InstallLiveChecks(world, o);
    checker = VersionChecker::Instance;
    checker->version = "1.0.0";
  }
  ~VersionRig() {
    world.destroyAllNow(true);
    bv::log::setMinLevel(bv::LogLevel::Info);
  }
  void Frames(int n) { bv::runFrames(world, platform, n); }
  bv::HeadlessPlatform platform;
  bv::World world;
  VersionChecker* checker = nullptr;
  std::vector<std::string> opened;
};

TEST(VersionPrompt, ExcludedOpensWithItsFadeAndTheButtonOpensTheStorePage) {
  VersionRig rig;
  ASSERT_TRUE(rig.checker && rig.checker->versionCanvas && rig.checker->canvasObj);
  rig.Frames(1);
  EXPECT_FALSE(rig.checker->IsPromptShown());
  EXPECT_EQ(rig.checker->OnTitleVersions("1.2.0", "1.1.0"), VersionVerdict::Excluded);
  EXPECT_TRUE(rig.checker->IsPromptShown());
  EXPECT_FLOAT_EQ(rig.checker->canvasObj->alpha(), 0);
  rig.Frames(1);  // 0.05 of 0.35 s
  EXPECT_NEAR(rig.checker->canvasObj->alpha(), bv::ease(bv::Ease::OutBack, 0.05f / 0.35f), 1e-3);
  rig.Frames(4);  // 0.25 s: OutBack overshoots, the group holds at 1
  EXPECT_GT(bv::ease(bv::Ease::OutBack, 0.25f / 0.35f), 1.0f);
  EXPECT_FLOAT_EQ(rig.checker->canvasObj->alpha(), 1);
  rig.Frames(3);  // past the end
  EXPECT_FLOAT_EQ(rig.checker->canvasObj->alpha(), 1);
  rig.Frames(200);
  EXPECT_TRUE(rig.checker->IsPromptShown());  // nothing closes it
  bv::Object* button = rig.checker->object().find("Prompt/Panel/BtnUpdate");
  ASSERT_TRUE(button);
  button->getComponent<bv::ui::Button>()->press();
  ASSERT_EQ(rig.opened.size(), 1u);
  EXPECT_EQ(rig.opened[0], "https://play.google.com/store/apps/details?id=com.brightvale.tiles%20beta%26x");
}

TEST(VersionPrompt, NoUsableVersionLogsAndShowsNothingWhileAcceptedRemovesTheChecker) {
  {
    VersionRig rig;
    bv::log::Capture logs;
    EXPECT_EQ(rig.checker->OnTitleVersions("", "not a version"), VersionVerdict::Unknown);
    rig.Frames(10);
    EXPECT_FALSE(rig.checker->IsPromptShown());
    EXPECT_EQ(logs.lines(), 1);
    EXPECT_TRUE(logs.contains("GameVersionChecker missing, GameVersionCheckerOld malformed"));
  }
  VersionRig rig;
  EXPECT_EQ(rig.checker->OnTitleVersions("1.0.0", ""), VersionVerdict::Accepted);
  rig.Frames(1);
  EXPECT_EQ(VersionChecker::Instance, nullptr);
}

}  // namespace
}  // namespace brightvale::test
