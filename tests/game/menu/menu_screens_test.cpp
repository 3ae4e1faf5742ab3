// Frames of the screens around play for review, written to the build folder (menu_*.png):
// the loading screen, the menu, the level list at its top, middle and end, and the shop.

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/render/image_io.h"
#include "engine/render/render_system.h"
#include "engine/ui/recycling_grid.h"
#include "engine/ui/scroll_rect.h"
#include "game/config/config.h"
#include "game/menu/level_popup.h"
#include "game/menu/menu_manager.h"
#include "game/popups/shop/shop_popup.h"
#include "tests/game/menu/menu_rig.h"

namespace brightvale::test {
namespace {

constexpr bv::Vec2 kScreen{540, 960};

void Check(MenuRig& rig, const std::string& file) {
  rig.Shot(file);
  bv::Image img;
  ASSERT_TRUE(bv::loadPng(file, img));
  EXPECT_EQ(img.width, static_cast<int>(kScreen.x));
  EXPECT_EQ(img.height, static_cast<int>(kScreen.y));
}

TEST(MenuScreens, LoadingMenuLevelListAndShop) {
  MenuRigOptions o = MenuRigOptions::Drawing();
  o.screen = kScreen;
  o.dt = 1.0 / 20;
  MenuRig rig(o);
  for (int level = 1; level < 42; ++level) Config::SetLevelStar(level, 1 + level % 3);
  Config::SetCurrLevel(42, true);
  rig.Load("LoadScene");
  rig.Seconds(1.0);
  Check(rig, "menu_loading.png");
  ASSERT_TRUE(rig.RunUntil([] { return MenuManager::instance != nullptr; }, 2));
  rig.Seconds(1.5);
  Check(rig, "menu_main.png");

  MenuManager::instance->OpenPopupLevel();
  rig.Seconds(1.0);
  LevelPopup& levels = *LevelPopup::instance;
  struct At {
    int index;
    const char* file;
  };
  for (const At& at : {At{0, "menu_levels_top.png"}, At{28, "menu_levels_current.png"},
                       At{480, "menu_levels_middle.png"}, At{999, "menu_levels_end.png"}}) {
    levels.grid->jumpTo(at.index);
    rig.Frames(2);
    Check(rig, at.file);
  }
  levels.TouchClose();
  rig.Seconds(0.6);
  MenuManager::instance->OpenShopCoin();
  rig.Seconds(1.0);
  Check(rig, "menu_shop.png");
  ShopPopup2::instance->TouchLoadMore();
  ShopPopup2::instance->scrollView->setVerticalNormalizedPosition(0);
  rig.Frames(2);
  Check(rig, "menu_shop_more.png");
}

// Nobody at the menu: once its decorations have come to rest the picture stops changing
// and no frame is drawn; the mouse moving sets the logo going again.
TEST(MenuScreens, AnIdleMenuStopsDrawingUntilThePlayerMoves) {
  MenuRigOptions o = MenuRigOptions::Drawing();
  o.screen = kScreen;
  o.dt = 1.0 / 20;
  MenuRig rig(o);
  rig.Load("Menu");
  auto& render = rig.world.system<bv::RenderSystem>();
  render.setDrawingPaused(false);
  auto drawnIn = [&](double seconds) {
    int drawn = 0;
    for (int i = 0; i < static_cast<int>(seconds * 20); ++i) {
      rig.Frames(1);
      drawn += render.frameDrawn() ? 1 : 0;
    }
    return drawn;
  };
  EXPECT_GE(drawnIn(3), 40) << "the logo bobs while the player is around";
  drawnIn(15);  // the decorations finish the cycle they are in
  EXPECT_EQ(drawnIn(5), 0);
  EXPECT_EQ(rig.world.tweens().ambientMoving(), 0u);
  rig.world.system<bv::InputSystem>().post({0, bv::PointerPhase::Move, {270, 700}, false});
  EXPECT_GE(drawnIn(1), 15) << "woken by the mouse";
}

TEST(MenuScreens, TheMenuAndAPopupFillNarrowAndWideWindows) {
  for (bv::Vec2 size : {bv::Vec2{300, 900}, bv::Vec2{900, 500}}) {
    const std::string tag =
        std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y));
    SCOPED_TRACE(tag);
    MenuRigOptions o = MenuRigOptions::Drawing();
    o.screen = size;
    o.dt = 1.0 / 20;
    MenuRig rig(o);
    Config::SetCurrLevel(12, true);
    rig.Load("Menu");
    rig.Seconds(1.5);
    rig.Shot("menu_main_" + tag + ".png");
    MenuManager::instance->OpenShopCoin();
    rig.Seconds(1.0);
    rig.Shot("menu_shop_" + tag + ".png");
    bv::Image img;
    ASSERT_TRUE(bv::loadPng("menu_shop_" + tag + ".png", img));
    EXPECT_EQ(img.width, static_cast<int>(size.x));
  }
}

}  // namespace
}  // namespace brightvale::test
