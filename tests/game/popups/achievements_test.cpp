// Achievements in the menu: unlocking by the stored level and the backend's stars, one
// report per installation (across restarts), entries without their record, and a frame of
// the popup for review (achievements_popup.png in the build folder).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/pref_store.h"
#include "engine/ui/text.h"
#include "game/backend/playfab_manager.h"
#include "game/config/config.h"
#include "game/config/player_state.h"
#include "game/menu/menu_manager.h"
#include "game/popups/achievements/achievements_popup.h"
#include "game/ui/bb_ui_button.h"
#include "tests/game/menu/menu_rig.h"

namespace brightvale::test {
namespace {

// A backend client that never logs in: only the fields the popup reads are set.
PlayfabManager& AddBackend(MenuRig& rig, std::vector<PlayfabAchievementsData> records, int stars) {
  bv::Object& o = rig.world.createObject("PlayfabManager");
  auto& m = o.addComponent<PlayfabManager>();
  rig.world.surviveLoads(o);
  m.currentAchievements = std::move(records);
  m.playerStars = stars;
  return m;
}

int64_t Stored(const std::string& key) { return attachedPlayerState().store->getInt(key).value_or(0); }

class AchievementsTest : public testing::Test {
 protected:
  void SetUp() override {
    AchievementPopup::reportEvent = [this](const std::string& name) { reported.push_back(name); };
  }
  void TearDown() override { AchievementPopup::reportEvent = nullptr; }

  // The menu at `level`, run until its popups are built.
  static void OpenMenu(MenuRig& rig, int level) {
    Config::SetCurrLevel(level, true);
    rig.Load("Menu");
    rig.Seconds(0.2);
    ASSERT_NE(AchievementPopup::instance, nullptr);
  }
  static AchievementPopup& Popup() { return *AchievementPopup::instance; }
  static void Reopen(MenuRig& rig) {
    MenuManager::instance->CloseAchievementsPopup();
    MenuManager::instance->OpenAchievementsPopup();
    rig.Seconds(0.5);
  }

  std::vector<std::string> reported;
};

TEST_F(AchievementsTest, UnlocksByLevelAndBackendStarsAndReportsOnlyUnseen) {
  // Level 10 and 30 backend stars for every row; the stored level stars sum to 60, which
  // must not count. Record numbers differ from positions: keys and events use the number.
  struct Row {
    PlayfabAchievementsData record;  // Achievement, starNeed, levelNeed
    bool flagStored;
    bool unlocked, reports;
  };
  const Row rows[] = {
      {{7, 30, 10}, false, true, true},    // both needs met exactly
      {{3, 31, 10}, false, false, false},  // one star short
      {{4, 30, 11}, false, false, false},  // one level short
      {{5, 10, 5}, true, true, false},     // reported before an update
      {{6, 50, 20}, true, false, false},   // flag stored, needs not met: stays locked
  };
  MenuRig rig;
  for (int level = 1; level <= 20; ++level) Config::SetLevelStar(level, 3);
  std::vector<PlayfabAchievementsData> records;
  for (const Row& r : rows) {
    records.push_back(r.record);
    if (r.flagStored) {
      ASSERT_TRUE(attachedPlayerState().store->setInt(AchievementPopup::StoreKey(r.record.Achievement), 1));
    }
  }
  AddBackend(rig, records, 30);
  OpenMenu(rig, 10);
  MenuManager::instance->OpenAchievementsPopup();
  rig.Seconds(0.5);

  AchievementPopup& popup = Popup();
  ASSERT_EQ(popup.achievements.size(), 10u);
  std::vector<std::string> expectedEvents;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE("row " + std::to_string(i));
    Achievement& a = *popup.achievements[i].get();
    EXPECT_EQ(a.Unlocked(), r.unlocked);
    EXPECT_EQ(a.lockObject->activeSelf(), !r.unlocked);
    EXPECT_EQ(a.lockText->text(), "REACH LEVEL " + std::to_string(r.record.levelNeed) + "\nGET " +
                                      std::to_string(r.record.starNeed) + " STARS");
    EXPECT_EQ(Stored(AchievementPopup::StoreKey(r.record.Achievement)), r.flagStored || r.reports ? 1 : 0);
    if (r.reports) expectedEvents.push_back(AchievementPopup::EventName(r.record.Achievement));
  }
  // Entries beyond the records: locked, nothing stored or sent for them.
  for (size_t i = std::size(rows); i < popup.achievements.size(); ++i) {
    EXPECT_FALSE(popup.achievements[i]->Unlocked());
    EXPECT_TRUE(popup.achievements[i]->lockObject->activeSelf());
  }
  EXPECT_EQ(reported, expectedEvents);
  EXPECT_EQ(reported, std::vector<std::string>{"Achievement_7_Unlocked"});
  EXPECT_EQ(popup.txtSummary->text(), "2 / 10 unlocked");
}

TEST_F(AchievementsTest, ReportedOnceAcrossMenuVisitsAndRestarts) {
  const auto dir = std::filesystem::temp_directory_path() / ("bv_achieve_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::vector<PlayfabAchievementsData> records(12, PlayfabAchievementsData{3, 30, 10});
  {
    MenuRig rig(MenuRigOptions::At(dir));
    PlayfabManager& backend = AddBackend(rig, records, 29);
    OpenMenu(rig, 10);
    // Through the menu's own entry button.
    bv::Object* entry = MenuManager::instance->object().find("TopBar/BtnAchievements");
    ASSERT_NE(entry, nullptr);
    rig.Click(entry->getComponent<BBUIButton>());
    ASSERT_TRUE(Popup().object().activeSelf());
    EXPECT_FALSE(Popup().achievements[0]->Unlocked());
    // The stars arrive while the menu is up: this scene keeps what its first opening showed.
    backend.playerStars = 30;
    Reopen(rig);
    EXPECT_FALSE(Popup().achievements[0]->Unlocked());
    EXPECT_TRUE(reported.empty());
    // The next menu visit sees them; every entry shares number 3, which reports once.
    OpenMenu(rig, 10);
    MenuManager::instance->OpenAchievementsPopup();
    rig.Seconds(0.5);
    EXPECT_EQ(Popup().UnlockedCount(), 10);
    EXPECT_EQ(reported, std::vector<std::string>{"Achievement_3_Unlocked"});
    OpenMenu(rig, 10);
    MenuManager::instance->OpenAchievementsPopup();
    rig.Seconds(0.5);
    EXPECT_EQ(reported.size(), 1u);
  }
  {
    MenuRig rig(MenuRigOptions::At(dir));
    AddBackend(rig, records, 30);
    OpenMenu(rig, 10);
    MenuManager::instance->OpenAchievementsPopup();
    rig.Seconds(0.5);
    EXPECT_EQ(Popup().UnlockedCount(), 10);
    EXPECT_EQ(Stored("Achievement3"), 1);
    EXPECT_EQ(reported.size(), 1u);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(AchievementsTest, EntriesWithoutRecordsStayLockedUntilTheTitleDataArrives) {
  MenuRig rig;
  OpenMenu(rig, 400);  // no backend client at all: nothing can unlock
  MenuManager::instance->OpenAchievementsPopup();
  rig.Seconds(0.5);
  for (const auto& a : Popup().achievements) {
    EXPECT_FALSE(a->Unlocked());
    EXPECT_EQ(a->lockText->text(), "COMING\nSOON");
  }
  EXPECT_FALSE(Popup().Evaluated());

  // The client exists but its title data has not come: still nothing.
  PlayfabManager& backend = AddBackend(rig, {}, 5000);
  Reopen(rig);
  EXPECT_EQ(Popup().UnlockedCount(), 0);
  EXPECT_TRUE(reported.empty());

  // Two records arrive: the next opening evaluates again and the rest stay locked.
  backend.currentAchievements = {{0, 10, 5}, {1, 25, 10}};
  Reopen(rig);
  EXPECT_EQ(Popup().UnlockedCount(), 2);
  EXPECT_FALSE(Popup().achievements[2]->Unlocked());
  EXPECT_EQ(reported, (std::vector<std::string>{"Achievement_0_Unlocked", "Achievement_1_Unlocked"}));
  MenuManager::instance->CloseAchievementsPopup();
  EXPECT_FALSE(Popup().object().activeSelf());
}

TEST_F(AchievementsTest, ScreenForReview) {
  MenuRigOptions o = MenuRigOptions::Drawing();
  o.dt = 1.0 / 20;
  MenuRig rig(o);
  std::vector<PlayfabAchievementsData> records;
  for (int i = 0; i < 10; ++i) records.push_back({i, 10 + 30 * i, 5 + 10 * i});
  AddBackend(rig, records, 75);
  OpenMenu(rig, 31);
  rig.Seconds(1.5);
  rig.Shot("achievements_menu.png");
  MenuManager::instance->OpenAchievementsPopup();
  rig.Seconds(1.0);
  EXPECT_EQ(Popup().UnlockedCount(), 3);
  rig.Shot("achievements_popup.png");
}

}  // namespace
}  // namespace brightvale::test
