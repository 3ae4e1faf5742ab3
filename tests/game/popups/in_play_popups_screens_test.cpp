// Frames of each in-play popup for review, written to the build folder (popup_*.png): the
// win popup after its reveal, the revive offer, the action panel, pause, skip and the
// purchase popup. The test checks each was drawn at the window's size.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/image_io.h"
#include "engine/render/render_system.h"
#include "game/popups/in_play/buy_item_popup.h"
#include "game/popups/in_play/lose_popup.h"
#include "game/popups/in_play/pause_popup.h"
#include "game/popups/in_play/skip_level_popup.h"
#include "game/popups/in_play/win_popup.h"
#include "tests/game/hit_check.h"
#include "tests/game/popups/popup_rig.h"

namespace brightvale::test {
namespace {

void Shot(PopupScene& s, const std::string& name) {
  auto& render = s.rig.world.system<bv::RenderSystem>();
  render.setDrawingPaused(false);
  render.step(s.rig.world);
  render.setDrawingPaused(true);
  ASSERT_TRUE(s.rig.platform.saveScreenshot(name));
  bv::Image img;
  ASSERT_TRUE(bv::loadPng(name, img));
  EXPECT_EQ(img.width, 540);
  EXPECT_EQ(img.height, 960);
}

TEST(PopupScreens, EveryPopupOpened) {
  struct Case {
    const char* file;
    std::function<void(PopupScene&)> open;
    std::function<bv::Object*(PopupPlayFlows&)> root;  // whose buttons must take their taps
  };
  auto of = [](auto member) {
    return [member](PopupPlayFlows& f) -> bv::Object* {
      auto& ref = f.*member;
      return ref ? &ref->object() : nullptr;
    };
  };
  const Case cases[] = {
      {"popup_win.png",
       [](PopupScene& s) {
         s.Play().starGroup->currStar = 3;
         s.Play().SetGameWin();
         s.rig.Seconds(1.6);
       },
       of(&PopupPlayFlows::winPopup)},
      {"popup_win_claimed.png",
       [](PopupScene& s) {
         s.Play().starGroup->currStar = 3;
         s.Play().SetGameWin();
         s.rig.Seconds(1.6);
         s.Click(s.flows->winPopup->claimStarsButton);
         s.rig.Seconds(0.5);
       },
       of(&PopupPlayFlows::winPopup)},
      {"popup_lose_offer.png",
       [](PopupScene& s) {
         s.Play().SetGameLose();
         s.rig.Seconds(3.2);
       },
       of(&PopupPlayFlows::losePopup)},
      {"popup_lose_action.png",
       [](PopupScene& s) {
         s.Play().SetGameLose();
         s.rig.Seconds(3.2);
         s.Click(s.flows->losePopup->btnNoThanks);
         s.rig.Seconds(1.0);
       },
       of(&PopupPlayFlows::losePopup)},
      {"popup_pause.png",
       [](PopupScene& s) {
         s.Click(s.Play().btnPause);
         s.rig.Seconds(0.8);
       },
       of(&PopupPlayFlows::pausePopup)},
      {"popup_skip.png",
       [](PopupScene& s) {
         Config::SetCount_ItemHelp(Config::ITEMHELP_TYPE::SKIP, 1);
         s.Click(s.Play().btnSkip);
         s.rig.Seconds(0.6);
       },
       of(&PopupPlayFlows::skipPopup)},
      {"popup_buy_item.png",
       [](PopupScene& s) {
         Config::SetCount_ItemHelp(Config::ITEMHELP_TYPE::SHUFFLE, 0);
         s.Play().SetUpdate_CountItem();
         s.Click(s.Play().btnShuffle);
         s.rig.Seconds(1.6);
       },
       of(&PopupPlayFlows::buyItemPopup)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    PopupScene s(8, true);
    c.open(s);
    Shot(s, c.file);
    bv::Object* root = c.root(*s.flows);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CoveredButtons(s.rig.world, *root), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace brightvale::test
