#include "game/menu/load_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/text.h"
#include "game/config/config.h"
#include "game/popups/shop/shop_wiring.h"
#include "game/sound/music_manager.h"
#include "game/ui/screen_fitting.h"

namespace brightvale {

namespace {
constexpr const char* kFile = "screens/load";
}

std::string LoadSceneManager::NextScene() {
  return Config::currLevel <= 1 || Config::isSelectLevel ? "Play" : "Menu";
}

void LoadSceneManager::Start() {
  Config::GetSound();
  Config::GetMusic();
  Config::GetOptions();
  Config::currCoin = Config::GetCoin();
  Config::GetCurrLevel();
  Config::GetLevelStar();
  if (Config::isMusic && MusicManager::instance) MusicManager::instance->PlayMusicBG();
  startCoroutine(Loading());
}

bv::Routine LoadSceneManager::Loading() {
  const double start = world().clock().time();
  for (;;) {
    const double elapsed = world().clock().time() - start + bv::kWaitEpsilon;
    const double t = std::clamp(elapsed / kLoadSeconds, 0.0, 1.0);
    // Eased so the bar starts briskly and settles into the end.
    const float shown = static_cast<float>(1 - (1 - t) * (1 - t));
    if (imgProgress) imgProgress->setFillAmount(shown);
    if (txtProgress) txtProgress->setText(std::to_string(static_cast<int>(std::lround(shown * 100))) + "%");
    if (t >= 1) break;
    co_await bv::NextFrame{};
  }
  LoadMenuScene();
}

void LoadSceneManager::LoadMenuScene() {
  if (isLoadMenu) return;
  world().scenes().load(NextScene());
}

LoadSceneManager* BuildLoadScene(bv::World& w) {
  bv::Object* screen = bv::ui::instantiateLayout(w, kFile);
  if (!screen) {
    bv::log::error("LoadScene: ", kFile, " did not build; loading without a screen");
    screen = &w.createObject("LoadScene");
  }
  screen->addComponent<CanvasScaler>();
  screen->addComponent<BBCanvasScaler>();
  auto& m = screen->addComponent<LoadSceneManager>();
  if (screen->find("Progress")) {
    m.imgProgress = wiring::Find<bv::ui::Image>(*screen, "Progress/Bar/Fill", kFile);
    m.txtProgress = wiring::Find<bv::ui::Text>(*screen, "Progress/Percent", kFile);
  }
  return &m;
}

}  // namespace brightvale
