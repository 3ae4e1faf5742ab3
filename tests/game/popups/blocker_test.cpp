// The star blocker message, opened from the menu's level list: what it says for a table of
// blockers and star totals; how both menu popups appear; and a frame of the message for
// review (blocker_popup.png in the build folder).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/recycling_grid.h"
#include "engine/ui/text.h"
#include "game/config/config.h"
#include "game/menu/level_popup.h"
#include "game/menu/menu_manager.h"
#include "game/popups/achievements/achievements_popup.h"
#include "game/popups/achievements/blocker_popup.h"
#include "game/services/ad_manager.h"
#include "game/ui/bb_ui_button.h"
#include "tests/game/menu/menu_rig.h"

namespace brightvale::test {
namespace {

class BlockerTest : public testing::Test {
 protected:
  void OpenLevels(int currLevel) {
    Config::SetCurrLevel(currLevel, true);
    rig.Load("Menu");
    rig.Seconds(0.2);
    MenuManager::instance->OpenPopupLevel();
    rig.Seconds(0.8);
    ASSERT_NE(LevelPopup::instance, nullptr);
  }
  BBUIButton* CellButton(int level) {
    LevelPopup& levels = *LevelPopup::instance;
    levels.grid->jumpTo(level - 1);
    rig.Frames(1);
    bv::Object* cell = levels.grid->cellFor(level - 1);
    bv::Object* view = cell ? cell->find("itemLevelView") : nullptr;
    return view ? view->getComponent<BBUIButton>() : nullptr;
  }
  void TearDown() override { StarBlockers::provider = nullptr; }

  MenuRig rig{MenuRigOptions::Drawing()};
};

TEST_F(BlockerTest, TellsTheStarsStillMissingForTheTappedLevel) {
  struct Case {
    int level, needed, have;
    const char* message;  // null: the level is free and no message opens
    const char* progress;
  };
  const Case cases[] = {
      {20, 45, 40, "You need 5 stars to proceed further!", "40 / 45"},
      {25, 48, 47, "You need 1 star to proceed further!", "47 / 48"},
      {30, 98, 0, "You need 98 stars to proceed further!", "0 / 98"},
      {20, 45, 45, nullptr, nullptr},  // exactly enough: plays
  };
  OpenLevels(40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level * 1000 + c.have);
    StarBlockers::provider = [c] { return std::vector<LevelBlocker>{{c.level, c.needed}}; };
    MenuManager::instance->UpdateStars(c.have);
    const int adsBefore = AdManager::Instance->interstitialRequests;
    BlockPopup* blocker = BlockPopup::instance;
    ASSERT_NE(blocker, nullptr);
    if (!c.message) {
      rig.Tap(CellButton(c.level)->object());
      ASSERT_TRUE(
          rig.RunUntil([&] { return AdManager::Instance->interstitialRequests == adsBefore + 1; }, 1));
      EXPECT_FALSE(BlockPopup::instance && BlockPopup::instance->object().activeSelf());
      EXPECT_TRUE(rig.RunUntil([&] { return Config::levelInPlay == c.level; }, 2));
      continue;
    }
    rig.Click(CellButton(c.level));
    ASSERT_TRUE(blocker->object().activeSelf());
    EXPECT_EQ(blocker->infoText->text(), c.message);
    EXPECT_EQ(blocker->txtTitle->text(), "Level " + std::to_string(c.level));
    EXPECT_TRUE(blocker->progress->activeSelf());
    EXPECT_EQ(blocker->txtProgress->text(), c.progress);
    EXPECT_EQ(AdManager::Instance->interstitialRequests, adsBefore);  // held back: no advertisement
    EXPECT_TRUE(LevelPopup::instance->object().activeSelf());
    rig.Click(blocker->btnOk.get());
    EXPECT_FALSE(blocker->object().activeSelf());
  }
}

TEST_F(BlockerTest, AMissingCountThatIsNotPositiveReadsOneAndTheBarNeedsTheLevel) {
  OpenLevels(5);
  for (int bad : {0, -7}) {
    MenuManager::instance->OpenBlockerPopup(bad);
    rig.Seconds(0.5);
    BlockPopup& blocker = *BlockPopup::instance;
    EXPECT_EQ(blocker.infoText->text(), "You need 1 star to proceed further!");
    // Opened without a level: a generic title and no bar.
    EXPECT_EQ(blocker.txtTitle->text(), BlockPopup::kGenericTitle);
    EXPECT_FALSE(blocker.progress->activeSelf());
    rig.Click(blocker.btnClose.get());
    EXPECT_FALSE(blocker.object().activeSelf());
  }
}

// Both menu popups fade in while their panel grows from 1/15 with OutBack, over 0.35 s.
TEST_F(BlockerTest, BothPopupsAppearOverAThirdOfASecond) {
  OpenLevels(5);
  struct Popup {
    const char* name;
    std::function<void()> open;
    std::function<bv::Object*()> root, panel;
    std::function<float()> alpha;
  };
  const Popup popups[] = {
      {"blocker", [] { MenuManager::instance->OpenBlockerPopup(3); },
       [] { return &BlockPopup::instance->object(); }, [] { return BlockPopup::instance->popup.get(); },
       [] { return BlockPopup::instance->canvasGroup->alpha(); }},
      {"achievements", [] { MenuManager::instance->OpenAchievementsPopup(); },
       [] { return &AchievementPopup::instance->object(); },
       [] { return AchievementPopup::instance->popup.get(); },
       [] { return AchievementPopup::instance->canvasGroup->alpha(); }},
  };
  for (const Popup& p : popups) {
    SCOPED_TRACE(p.name);
    p.open();
    ASSERT_TRUE(p.root()->activeSelf());
    EXPECT_FLOAT_EQ(p.alpha(), 0);
    EXPECT_FLOAT_EQ(p.panel()->transform().localScale().x, 1.0f / 15);
    rig.Seconds(0.3);
    EXPECT_LT(p.alpha(), 1);
    rig.Seconds(0.1);
    EXPECT_FLOAT_EQ(p.alpha(), 1);
    EXPECT_FLOAT_EQ(p.panel()->transform().localScale().x, 1);
    p.root()->setActive(false);
  }
}

TEST_F(BlockerTest, ScreenForReview) {
  StarBlockers::provider = [] { return std::vector<LevelBlocker>{{20, 45}}; };
  OpenLevels(22);
  MenuManager::instance->UpdateStars(40);
  rig.Click(CellButton(20));
  rig.Seconds(0.5);
  rig.Shot("blocker_popup.png");
  EXPECT_TRUE(BlockPopup::instance->object().activeSelf());
}

}  // namespace
}  // namespace brightvale::test
