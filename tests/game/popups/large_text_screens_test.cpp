// Every popup in large text, drawn for review (large_*.png in the build folder), and the
// rule behind the option: no text runs out of its box in large text where it fits in
// normal text. Each popup is shown in both sizes and the overflowing texts compared.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/ui/text.h"
#include "game/config/config.h"
#include "game/menu/menu_manager.h"
#include "game/play/game_play_manager.h"
#include "game/popups/common/rate_popup.h"
#include "game/popups/meta/chest_popup.h"
#include "game/popups/meta/consent_popup.h"
#include "game/popups/meta/reward_popup.h"
#include "game/popups/meta/setting_popup.h"
#include "game/popups/meta/spin_wheel.h"
#include "game/popups/shop/shop_popup.h"
#include "tests/game/menu/menu_rig.h"

namespace brightvale::test {
namespace {

std::string PathOf(const bv::Object& o) {
  return o.parent() ? PathOf(*o.parent()) + "/" + o.name() : o.name();
}

// Shown texts that do not fit their boxes, as laid out by the last drawn frame.
std::set<std::string> Overflowing(bv::World& w) {
  std::set<std::string> out;
  for (const auto& root : w.roots()) {
    if (!root->activeInHierarchy()) continue;
    std::vector<bv::ui::Text*> texts;
    root->getComponentsInChildren(texts);
    for (bv::ui::Text* t : texts)
      if (!t->text().empty() && !t->mesh().result().fits)
        out.insert(PathOf(t->object()) + " \"" + t->text() + "\"");
  }
  return out;
}

struct Screen {
  const char* name;
  std::function<void()> open;
};

// Opens each screen in turn, draws it, notes what overflowed, and closes it again by
// switching off the screens that came up with it.
std::vector<std::set<std::string>> Visit(MenuRig& rig, const std::vector<Screen>& screens, bool large) {
  std::vector<std::set<std::string>> out;
  for (const Screen& s : screens) {
    std::set<bv::Object*> before;
    for (const auto& r : rig.world.roots())
      if (r->activeSelf()) before.insert(r.get());
    s.open();
    rig.Seconds(1.6);
    rig.Shot(std::string(large ? "large_" : "normal_") + s.name + ".png");
    out.push_back(Overflowing(rig.world));
    for (const auto& r : rig.world.roots())
      if (r->activeSelf() && !before.count(r.get())) r->setActive(false);
    rig.Seconds(0.2);
  }
  return out;
}

MenuRigOptions Drawing() {
  MenuRigOptions o = MenuRigOptions::Drawing();
  o.dt = 1.0 / 30;
  return o;
}

// `alone`: each screen in a run of its own (the play screen's popups are part of the
// screen and stay up once shown).
void CheckEveryScreen(const std::vector<Screen>& screens, const std::string& scene, int level,
                      bool alone = false) {
  if (alone) {
    for (const Screen& s : screens) CheckEveryScreen({s}, scene, level);
    return;
  }
  std::vector<std::set<std::string>> normal, large;
  for (bool big : {false, true}) {
    MenuRig rig(Drawing());
    Config::SetCurrLevel(level, true);
    Config::SetCoin(500, false);
    Config::SetTextSize(big ? Config::TEXT_SIZE_TYPE::LARGE : Config::TEXT_SIZE_TYPE::NORMAL);
    if (scene == "Play") {
      Config::isSelectLevel = true;
      Config::currSelectLevel = level;
    }
    rig.Load(scene);
    rig.Seconds(2.5);
    (big ? large : normal) = Visit(rig, screens, big);
  }
  ASSERT_EQ(normal.size(), large.size());
  for (size_t i = 0; i < large.size(); ++i)
    for (const std::string& t : large[i])
      EXPECT_TRUE(normal[i].count(t)) << screens[i].name << ": in large text " << t << " runs out of its box";
}

MenuManager& Menu() { return *MenuManager::instance; }
GamePlayManager& Play() { return *GamePlayManager::instance; }

TEST(LargeText, MenuPopupsFitTheirBoxes) {
  CheckEveryScreen(
      {
          {"menu", [] {}},
          {"settings", [] { Menu().OpenSettingPopup(); }},
          {"settings_options",
           [] {
             Menu().OpenSettingPopup();
             Menu().settingPopup->TouchMore();
           }},
          {"rate", [] { Menu().ratePopup->OpenRatePopup(); }},
          {"consent", [] { Menu().consentPopup->OpenRatePopup(); }},
          {"shop", [] { Menu().OpenShopCoin(); }},
          {"spin", [] { Menu().spinPopup->OpenSpinPopup(); }},
          {"levels", [] { Menu().OpenPopupLevel(); }},
          {"reward",
           [] {
             Menu().OpenRewardPopup({{Config::SHOPITEM::COIN, 50, 0}}, true);
           }},
          {"chest", [] { Menu().OpenChestPopup(true); }},
          {"achievements", [] { Menu().OpenAchievementsPopup(); }},
      },
      "Menu", 8);
}

TEST(LargeText, PlayPopupsFitTheirBoxes) {
  CheckEveryScreen(
      {
          {"play", [] {}},
          {"pause", [] { Play().flows->OpenPausePopup(Play(), 8); }},
          {"buy_item", [] { Play().flows->OpenBuyItemPopup(Play(), Config::ITEMHELP_TYPE::SHUFFLE); }},
          {"win", [] { Play().flows->ShowWinPopup(Play(), 8, 3); }},
          {"lose", [] { Play().flows->ShowLosePopup(Play(), 8, false); }},
      },
      "Play", 8, /*alone=*/true);
}

}  // namespace
}  // namespace brightvale::test
