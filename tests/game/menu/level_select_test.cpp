// Level selection: how each cell looks for the player's progress, star blockers, the
// recycling grid over all 1000 levels, and choosing a level.

#include "game/menu/level_select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/recycling_grid.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/config/config.h"
#include "game/config/player_state.h"
#include "game/menu/level_popup.h"
#include "game/menu/menu_manager.h"
#include "game/play/game_play_manager.h"
#include "game/popups/achievements/blocker_popup.h"
#include "game/popups/common/notification_popup.h"
#include "game/services/ad_manager.h"
#include "game/ui/bb_ui_button.h"
#include "tests/game/menu/menu_rig.h"

namespace brightvale::test {
namespace {

TEST(LevelSelect, CellLookForProgressAndTesterMode) {
  struct Case {
    int current;
    bool hack;
    int level, stored;
    bool open;
    int starsOn, record;  // record: the cell's star value after drawing
  };
  const Case cases[] = {
      {5, false, 1, 3, true, 3, 3},      {5, false, 4, 1, true, 1, 1},       {5, false, 4, 0, true, 0, 0},
      {5, false, 5, 0, true, 0, 0},      {5, false, 5, 2, true, 0, 2},       {5, false, 6, 0, false, 0, 0},
      {5, false, 1000, 0, false, 0, 0},  {5, false, 2, 4, true, 3, 3},       {5, true, 900, 0, true, 0, 0},
      {5, true, 6, 2, true, 2, 2},       {1, false, 1, 0, true, 0, 0},       {1, false, 2, 0, false, 0, 0},
      {1000, false, 999, 3, true, 3, 3}, {1000, false, 1000, 0, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "current " << c.current << " hack " << c.hack << " level " << c.level);
    InfoLevel info{c.level, c.stored};
    const LevelCellLook look = DrawLevelCell(info, c.current, c.hack);
    EXPECT_EQ(look.open, c.open);
    EXPECT_EQ(look.starsOn, c.starsOn);
    EXPECT_EQ(info.star, c.record);
  }
}

TEST(LevelSelect, BlockersHoldLevelsBackByMissingStars) {
  const std::vector<LevelBlocker> blockers = {{20, 40}, {50, 120}, {20, 10}};
  struct Case {
    int level, total, missing;
  };
  const Case cases[] = {{20, 35, 5}, {20, 40, 0}, {20, 0, 40}, {19, 0, 0}, {50, 100, 20}, {50, 500, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " total " << c.total);
    EXPECT_EQ(MissingStars(c.level, blockers, c.total), c.missing);
  }
  EXPECT_EQ(MissingStars(20, {}, 0), 0);
  StarBlockers::provider = nullptr;
  EXPECT_TRUE(StarBlockers::Current().empty());
}

class LevelPopupTest : public testing::Test {
 protected:
  void Open(int currLevel, bool hack = false) {
    Config::SetCurrLevel(currLevel, true);
    Config::isHackMode = hack;
    rig.Load("Menu");
    rig.Seconds(0.2);
    MenuManager::instance->OpenPopupLevel();
    rig.Seconds(0.8);
    popup = LevelPopup::instance;
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->grid.get(), nullptr);
  }
  BBUIButton* CellButton(int level) {
    bv::Object* cell = popup->grid->cellFor(level - 1);
    bv::Object* view = cell ? cell->find("itemLevelView") : nullptr;
    return view ? view->getComponent<BBUIButton>() : nullptr;
  }
  void TearDown() override { StarBlockers::provider = nullptr; }

  // Drawing on, so cells hold their atlas sprites (frames are not drawn).
  MenuRig rig{MenuRigOptions::Drawing()};
  LevelPopup* popup = nullptr;
};

TEST_F(LevelPopupTest, OnlyCellsInViewLiveWhileScrollingAllThousand) {
  Open(1);
  bv::ui::RecyclingGrid& grid = *popup->grid.get();
  ASSERT_EQ(grid.itemCount(), Config::MAX_LEVEL);
  const int columns = grid.columns();
  // Where the view lands and the first and last row that must be alive there.
  struct Case {
    int jumpTo, firstRow, lastRow;
  };
  const Case cases[] = {{0, 0, 4}, {120, 30, 34}, {500, 125, 129}, {996, 245, 249}, {999, 245, 249}};
  int most = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jumpTo);
    grid.jumpTo(c.jumpTo);
    rig.Frames(1);
    const std::vector<int> live = grid.liveIndices();
    ASSERT_FALSE(live.empty());
    for (int row = c.firstRow; row <= c.lastRow; ++row)
      for (int col = 0; col < columns; ++col) {
        const int i = row * columns + col;
        if (i < Config::MAX_LEVEL) {
          EXPECT_NE(grid.cellFor(i), nullptr) << "index " << i;
        }
      }
    // A contiguous window of at most one screen plus a margin row each side.
    EXPECT_EQ(live.back() - live.front() + 1, static_cast<int>(live.size()));
    EXPECT_LE(static_cast<int>(live.size()), 9 * columns);
    most = std::max(most, grid.createdCellCount());
  }
  // A steady scroll from the top to the end makes no more cells than one screenful needs.
  for (int i = 0; i < Config::MAX_LEVEL; i += 7) {
    grid.jumpTo(i);
    rig.Frames(1);
  }
  EXPECT_LE(grid.createdCellCount(), 10 * columns);
  EXPECT_GE(grid.createdCellCount(), most);
}

TEST_F(LevelPopupTest, OpensAtTheCurrentLevelAndDrawsProgress) {
  // Stored as the game stores them: the backend client re-reads the stars from the store.
  nlohmann::json stored = nlohmann::json::array();
  for (int level = 1; level < 500; ++level)
    stored.push_back(std::to_string(level) + "_" + std::to_string(level == 498 ? 3 : level % 4));
  ASSERT_TRUE(attachedPlayerState().store->setString(Config::LEVEL_STAR, stored.dump()));
  Config::GetLevelStar();
  Open(500);
  ASSERT_NE(popup->grid->cellFor(499), nullptr);
  const auto starsShown = [&](int level) {
    bv::Object* cell = popup->grid->cellFor(level - 1);
    int on = 0;
    for (const char* s :
         {"itemLevelView/Stars/Star1", "itemLevelView/Stars/Star2", "itemLevelView/Stars/Star3"}) {
      auto* img = cell->find(s)->getComponent<bv::ui::Image>();
      on += img->object().activeSelf() && img->sprite() && img->sprite()->name == "Icon/star";
    }
    return on;
  };
  EXPECT_EQ(starsShown(497), 497 % 4);
  EXPECT_EQ(starsShown(498), 3);
  EXPECT_EQ(starsShown(500), 0);
  EXPECT_TRUE(CellButton(500)->Interactable());
  EXPECT_FALSE(CellButton(501)->Interactable());
  EXPECT_TRUE(popup->grid->cellFor(500)->find("itemLevelView/Lock")->activeSelf());
}

TEST_F(LevelPopupTest, ALockedLevelShowsItsNumberAndSaysWhatOpensIt) {
  Open(5);
  NotificationPopup& toasts = EnsureNotificationPopup(rig.world);
  for (int level : {6, 9}) {
    SCOPED_TRACE(level);
    bv::Object* cell = popup->grid->cellFor(level - 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->find("itemLevelView/Lock")->activeSelf());
    EXPECT_EQ(cell->find("itemLevelView/Lock/Number")->getComponent<bv::ui::Text>()->text(),
              std::to_string(level));
    rig.Tap(CellButton(level)->object());
    rig.Frames(2);
    ASSERT_FALSE(toasts.Toasts().empty());
    EXPECT_EQ(toasts.Toasts().back()->txtContent->text(), ItemLevel::LockedMessage(level));
    EXPECT_TRUE(popup->object().activeSelf());
  }
  EXPECT_EQ(ItemLevel::LockedMessage(6), "Finish level 5 to unlock level 6");
}

TEST_F(LevelPopupTest, TheMouseWheelScrollsTheList) {
  Open(3);
  auto* scroll = popup->grid->object().getComponent<bv::ui::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  const float before = scroll->verticalNormalizedPosition();
  rig.input.scroll(bv::ui::canvasOf(popup->grid->object())
                       ->canvasToScreen(popup->grid->object().transform().position().xy()),
                   {0, -3});
  rig.Frames(1);
  EXPECT_LT(scroll->verticalNormalizedPosition(), before) << "down the list";
}

TEST_F(LevelPopupTest, StarCounterAndRepeatedOpenings) {
  Open(3);
  MenuManager::instance->UpdateStars(35);
  EXPECT_EQ(popup->txtCounStar->text(), "35/3000");
  for (int i = 0; i < 3; ++i) {
    rig.Click(popup->btnClose.get());
    EXPECT_FALSE(popup->object().activeSelf());
    MenuManager::instance->OpenPopupLevel();
    rig.Seconds(0.8);
    EXPECT_EQ(popup->Data.size(), 1000u);
    EXPECT_EQ(popup->Data.front().level, 1);
    EXPECT_EQ(popup->Data.back().level, 1000);
  }
}

TEST_F(LevelPopupTest, ChoosingALevelStartsItInPlay) {
  Open(6);
  const int adsBefore = AdManager::Instance->interstitialRequests;
  rig.Click(CellButton(4));
  EXPECT_EQ(AdManager::Instance->interstitialRequests, adsBefore + 1);
  EXPECT_TRUE(rig.RunUntil([] { return GamePlayManager::instance && Config::levelInPlay == 4; }, 1));
  EXPECT_EQ(Config::currSelectLevel, 4);
}

TEST_F(LevelPopupTest, TesterModeOpensEveryLevelAndBlockersHoldBack) {
  StarBlockers::provider = [] { return std::vector<LevelBlocker>{{20, 40}}; };
  Open(3, true);
  MenuManager::instance->UpdateStars(35);
  popup->grid->jumpTo(880);
  rig.Frames(1);
  ASSERT_NE(CellButton(900), nullptr);
  EXPECT_TRUE(CellButton(900)->Interactable());

  popup->grid->jumpTo(16);
  rig.Frames(1);
  const int adsBefore = AdManager::Instance->interstitialRequests;
  rig.Click(CellButton(20));
  EXPECT_EQ(AdManager::Instance->interstitialRequests, adsBefore);  // held back: no advertisement
  EXPECT_TRUE(popup->object().activeSelf());
  EXPECT_FALSE(Config::isSelectLevel);

  ASSERT_NE(BlockPopup::instance, nullptr);
  EXPECT_TRUE(BlockPopup::instance->object().activeSelf());
  BlockPopup::instance->Close();  // the message is modal: closed before the next tap
  MenuManager::instance->UpdateStars(40);
  rig.Click(CellButton(20));
  EXPECT_TRUE(rig.RunUntil([] { return GamePlayManager::instance && Config::levelInPlay == 20; }, 1));
}

}  // namespace
}  // namespace brightvale::test
