// The wrappers' events as the game calls them: the milestone table (level reached ->
// events each service gets), spins and custom events, the log lines, and the custom user
// id handed to Singular 1.5 s after start on the fixed clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/platform/headless/headless_platform.h"
#include "game/analytics/singular_manager.h"
#include "game/analytics/tenjin_manager.h"

namespace brightvale::test {
namespace {

struct Recording : AttributionSink {
  std::vector<std::string>* names;
  std::string* userId;
  Recording(std::vector<std::string>* n, std::string* u) : names(n), userId(u) {}
  void Record(const std::string& name, const EventValues&) override { names->push_back(name); }
  void SetCustomUserId(const std::string& id) override { *userId = id; }
  void Pump() override {}
};

struct Rig {
  Rig() : platform(0.1) {
    bv::Object& o = world.createObject("Attribution");
    tenjin = &o.addComponent<TenjinManager>();
    singular = &o.addComponent<SingularManager>();
    tenjin->SetSink(std::make_unique<Recording>(&tenjinNames, &unusedId));
    singular->SetSink(std::make_unique<Recording>(&singularNames, &singularId));
  }
  ~Rig() { world.destroyAllNow(true); }
  bv::HeadlessPlatform platform;
  bv::World world;
  TenjinManager* tenjin = nullptr;
  SingularManager* singular = nullptr;
  std::vector<std::string> tenjinNames, singularNames;
  std::string singularId, unusedId;
};

using Names = std::vector<std::string>;

TEST(AttributionEvents, LevelReachedToEventsPerService) {
  struct Case {
    int level;
    Names tenjin, singular;
  } cases[] = {
      {1, {}, {}},
      {10, {"level_10_completed"}, {"level_10_completed_brightvale"}},
      {11, {}, {}},
      {12, {"level_12_completed"}, {"level_12_completed_brightvale", "Level_2_brightvale"}},
      {15, {"level_15_completed"}, {"level_15_completed_brightvale", "Level_5_brightvale"}},
      {21, {}, {}},
      {999, {}, {}},
      {1000, {"level_1000_completed"}, {"level_1000_completed_brightvale", "Level_990_brightvale"}},
      {1001, {}, {}},
      {0, {}, {}},
      {-12, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Rig rig;
    bv::log::Capture logs;
    rig.tenjin->LevelCompleted(c.level);
    rig.singular->LevelCompleted(c.level);
    EXPECT_EQ(rig.tenjinNames, c.tenjin);
    EXPECT_EQ(rig.singularNames, c.singular);
    const std::string text = logs.text();
    EXPECT_NE(text.find("Tenjin Checks"), std::string::npos);  // every level, milestone or not
    EXPECT_EQ(text.find("<color=cyan>(Tenjin)</color> " + (c.tenjin.empty() ? "x" : c.tenjin[0])) !=
                  std::string::npos,
              !c.tenjin.empty());
    EXPECT_EQ(text.find("<color=cyan>(Singular)</color> " + (c.singular.empty() ? "x" : c.singular[0])) !=
                  std::string::npos,
              !c.singular.empty());
  }
}

TEST(AttributionEvents, AllEighteenMilestonesAndTheSecondSingularCounts) {
  const int second[] = {2, 5, 10, 12, 40, 45, 90, 190, 210, 240, 340, 390, 440, 490, 640, 740, 990};
  Rig rig;
  int milestones = 0;
  for (int level = 1; level <= 1000; ++level) {
    rig.singular->LevelCompleted(level);
    rig.tenjin->LevelCompleted(level);
  }
  Names expectSingular{"level_10_completed_brightvale"};
  for (size_t i = 1; i < kMilestoneLevels.size(); ++i) {
    expectSingular.push_back("level_" + std::to_string(kMilestoneLevels[i]) + "_completed_brightvale");
    expectSingular.push_back("Level_" + std::to_string(second[i - 1]) + "_brightvale");
  }
  milestones = static_cast<int>(rig.tenjinNames.size());
  EXPECT_EQ(milestones, 18);
  EXPECT_EQ(rig.singularNames, expectSingular);
  // A replay of a milestone sends its events again.
  rig.tenjin->LevelCompleted(10);
  EXPECT_EQ(rig.tenjinNames.size(), 19u);
}

TEST(AttributionEvents, SpinsAndCustomEventsCarryEachServicesAffixes) {
  Rig rig;
  rig.tenjin->SpinWheel();
  rig.singular->SpinWheel();
  rig.tenjin->CustomEvent(AchievementUnlockedEvent(3));
  rig.singular->CustomEvent(AchievementUnlockedEvent(3));
  EXPECT_EQ(rig.tenjinNames, (Names{"SpinWheel", "CustomEvent_Achievement_3_Unlocked"}));
  EXPECT_EQ(rig.singularNames,
            (Names{"SpinWheel_brightvale", "CustomEvent_Achievement_3_Unlocked_brightvale"}));
}

TEST(AttributionEvents, TenjinConnectsAtTwoSecondsAndSingularGetsTheDeviceIdAtOneAndAHalf) {
  Rig rig;
  auto& main = rig.tenjin->object().addComponent<Main>();
  main.userId = [] { return std::string("device-42"); };
  bv::runFrames(rig.world, rig.platform, 15);  // 0.1 .. 1.4 s of frames (first frame starts the waits)
  EXPECT_EQ(rig.singularId, "");
  EXPECT_EQ(rig.tenjin->connects(), 0);
  bv::runFrames(rig.world, rig.platform, 1);  // 1.5 s
  EXPECT_EQ(rig.singularId, "device-42");
  bv::runFrames(rig.world, rig.platform, 4);  // 1.9 s
  EXPECT_EQ(rig.tenjin->connects(), 0);
  bv::runFrames(rig.world, rig.platform, 1);  // 2.0 s
  EXPECT_EQ(rig.tenjin->connects(), 1);
  bv::runFrames(rig.world, rig.platform, 40);
  EXPECT_EQ(rig.tenjin->connects(), 1);
}

}  // namespace
}  // namespace brightvale::test
