// The version check end to end: the backend's title data as it arrives, the manager's check,
// and the prompt. A title without a usable version value must not lock the player out.

#include <gtest/gtest.h>

#include "engine/ui/layout_loader.h"
#include "game/services/connectivity_install.h"
#include "game/services/version_checker.h"
#include "tests/game/backend/manager_fixture.h"
#include "tests/game/backend/scripted_backend.h"

namespace brightvale::test {
namespace {

class VersionTitleTest : public ManagerFixture {};

TEST_F(VersionTitleTest, TitleDataDecidesThePromptOnlyWhenItHoldsAVersion) {
  enum Outcome { NoPrompt, Prompt, Removed };
  struct Case {
    const char* what;
    StringMap title;
    Outcome outcome;
  } cases[] = {
      {"both values blank", {{"GameVersionChecker", ""}, {"GameVersionCheckerOld", ""}}, NoPrompt},
      {"both values not versions",
       {{"GameVersionChecker", "soon"}, {"GameVersionCheckerOld", "n/a"}},
       NoPrompt},
      {"this build excluded", {{"GameVersionChecker", "2.0.0"}, {"GameVersionCheckerOld", "1.9.0"}}, Prompt},
      {"this build current", {{"GameVersionChecker", "1.0.0"}, {"GameVersionCheckerOld", "0.9.0"}}, Removed},
      {"this build the previous one",
       {{"GameVersionChecker", "1.1.0"}, {"GameVersionCheckerOld", "1.0.0"}},
       Removed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto b = std::make_unique<ScriptedBackend>();
    b->titleData = c.title;
    PlayfabManager& m = install(std::move(b));
    m.gameVersion = "1.0.0";
    world->resources().addSearchRoot(BV_ASSETS_DIR);
    bv::ui::registerLayoutLoader(world->resources());
    LiveChecksOptions o;
    o.hostedBackend = false;
    InstallLiveChecks(*world, o);
    ASSERT_NE(VersionChecker::Instance, nullptr);
    bv::log::Capture logs;
    frames(10);
    switch (c.outcome) {
      case NoPrompt:
        ASSERT_NE(VersionChecker::Instance, nullptr);
        EXPECT_FALSE(VersionChecker::Instance->IsPromptShown());
        EXPECT_TRUE(logs.contains("holds no well-formed accepted version"));
        break;
      case Prompt:
        ASSERT_NE(VersionChecker::Instance, nullptr);
        EXPECT_TRUE(VersionChecker::Instance->IsPromptShown());
        break;
      case Removed:
        EXPECT_EQ(VersionChecker::Instance, nullptr);
        break;
    }
    restart();
  }
}

}  // namespace
}  // namespace brightvale::test
