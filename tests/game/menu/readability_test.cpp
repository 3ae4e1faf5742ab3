// Readable at the reference size (1080 x 1920): every button label keeps a 4.5:1 edge
// against its fill in the drawn frame, and no text is drawn with a cap height under 28 px.

#include <gtest/gtest.h>

#include <functional>

#include "engine/render/image_io.h"
#include "game/config/config.h"
#include "game/menu/level_popup.h"
#include "game/menu/menu_manager.h"
#include "game/popups/meta/chest_popup.h"
#include "game/popups/meta/setting_popup.h"
#include "game/popups/meta/spin_wheel.h"
#include "game/popups/shop/shop_popup.h"
#include "tests/game/contrast_check.h"
#include "tests/game/menu/menu_rig.h"

namespace brightvale::test {
namespace {

// Quicksand's capitals stand 0.70 of the em.
constexpr float kCapPerEm = 0.70f;
constexpr float kMinCapPixels = 28;

std::vector<std::string> SmallTexts(bv::Object& root) {
  std::vector<std::string> out;
  std::vector<bv::ui::Text*> texts;
  root.getComponentsInChildren(texts);
  for (bv::ui::Text* t : texts) {
    if (!t->object().activeInHierarchy() || t->text().empty()) continue;
    const bv::TextStyle& s = t->style();
    const int em = s.bestFit.enabled ? s.bestFit.minSize : s.size;
    const float scale = bv::ui::canvasOf(t->object()) ? bv::ui::canvasOf(t->object())->scale() : 1.0f;
    if (em * scale * kCapPerEm < kMinCapPixels - 0.01f)
      out.push_back(PathOf(t->object()) + " \"" + t->text() + "\" at " + std::to_string(em) + " px");
  }
  return out;
}

TEST(Readability, ButtonLabelsStandOutAndNoTextIsTooSmall) {
  MenuRigOptions o = MenuRigOptions::Drawing();
  o.screen = {1080, 1920};
  o.dt = 1.0 / 10;
  MenuRig rig(o);
  Config::SetCurrLevel(12, true);
  Config::SetChestCountStar(15);
  rig.Load("Menu");
  rig.Seconds(1.5);
  MenuManager& m = *MenuManager::instance;
  m.shop->setActive(true);
  m.adsButton->setActive(true);
  struct Case {
    const char* name;
    std::function<bv::Object*()> open;
    double wait;
  };
  const Case cases[] = {
      {"menu", [&] { return &m.object(); }, 0.5},
      {"settings",
       [&] {
         m.OpenSettingPopup();
         return &m.settingPopup->object();
       },
       1.0},
      {"shop",
       [&] {
         m.settingPopup->TouchClose();
         m.OpenShopCoin();
         return &m.shopPopup->object();
       },
       1.2},
      {"wheel",
       [&] {
         m.shopPopup->TouchClose();
         m.TouchSpin();
         return &m.spinPopup->object();
       },
       2.5},
      {"chest question",
       [&] {
         m.spinPopup->TouchClose();
         m.starChest->TouchChest();
         return &m.chestPopup->object();
       },
       7.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bv::Object* root = c.open();
    rig.Seconds(c.wait);
    if (std::string(c.name) == "chest question") {
      m.chestPopup->AskClose();
      rig.Seconds(0.3);
    }
    const std::string file = std::string("readability_") + c.name + ".png";
    rig.Shot(file);
    bv::Image img;
    ASSERT_TRUE(bv::loadPng(file, img));
    EXPECT_EQ(LowContrastLabels(rig.world, *root, img), std::vector<std::string>{});
    EXPECT_EQ(SmallTexts(*root), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace brightvale::test
