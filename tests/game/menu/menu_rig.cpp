#include "tests/game/menu/menu_rig.h"

#include <unistd.h>

#include <atomic>

#include "engine/base/log.h"
#include "engine/render/render_system.h"
#include "engine/ui/anim/preset_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_loader.h"
#include "game/board/board_prefabs.h"
#include "game/board/level_template.h"
#include "game/config/config.h"
#include "game/menu/menu_scenes.h"
#include "game/play/scene/play_scene.h"
#include "game/sound/music_manager.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "tools/artbake/atlas_paths.h"

namespace brightvale::test {

MenuRig::MenuRig(MenuRigOptions o) : platform(o.dt, o.screen) {
  static std::atomic<int> serial{0};
  bv::log::setMinLevel(bv::LogLevel::Error);
  ownsDir_ = o.dataDir.empty();
  dataDir = ownsDir_ ? std::filesystem::temp_directory_path() /
                           ("bv_menu_" + std::to_string(::getpid()) + "_" + std::to_string(serial++))
                     : o.dataDir;
  if (ownsDir_) std::filesystem::remove_all(dataDir);
  Config::ResetProcessState();
  auto opened = openPlayerState(dataDir);
  EXPECT_TRUE(opened.ok()) << opened.error;
  playerState = std::move(opened.state);
  if (o.clock && playerState) {
    PlayerStateServices s = attachedPlayerState();
    s.clock = o.clock;
    attachPlayerState(s);
  }
  SettingBBUIButton::isClickAvaiable = true;
  world.random().seed(1234);
  if (o.draw) {
    EXPECT_TRUE(platform.enableDrawing(world));
    world.system<bv::RenderSystem>().loadAtlasFolder(bv::kAtlasDir);
    world.system<bv::RenderSystem>().setDrawingPaused(true);
  }
  world.resources().addSearchRoot(BV_ASSETS_DIR);
  bv::ui::registerLayoutLoader(world.resources());
  bv::ui::anim::registerPresetLoader(world.resources());
  RegisterBoardPrefabs(world);
  RegisterLevelLoader(world, std::filesystem::path(BV_ASSETS_DIR) / "levels");
  for (const char* name : {"SoundManager", "MusicManager"}) {
    bv::Object& s = world.createObject(name);
    if (name[0] == 'S')
      s.addComponent<SoundManager>();
    else
      s.addComponent<MusicManager>();
    world.surviveLoads(s);
  }
  RegisterPlayScene(world, {});
  RegisterMenuScenes(world);
}

MenuRig::~MenuRig() {
  world.destroyAllNow(true);
  Config::ResetProcessState();
  Config::levelInPlay = 0;
  bv::log::setMinLevel(bv::LogLevel::Info);
  playerState.reset();
  if (ownsDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
}

void MenuRig::Load(const std::string& scene) {
  ASSERT_TRUE(world.scenes().load(scene));
  Frames(1);
}

bool MenuRig::RunUntil(const std::function<bool()>& done, double seconds) {
  const double end = Now() + seconds;
  while (!done()) {
    if (Now() > end) return false;
    Frames(1);
  }
  return true;
}

void MenuRig::Tap(const bv::Object& element) {
  const bv::ui::Canvas* canvas = bv::ui::canvasOf(element);
  ASSERT_NE(canvas, nullptr) << element.name();
  const bv::Vec3 p = element.transform().position();
  input.tap(canvas->canvasToScreen({p.x, p.y}));
}

void MenuRig::Click(const BBUIButton* button) {
  ASSERT_NE(button, nullptr);
  Tap(button->object());
  Seconds(0.8);  // the click's punch, then any hide that follows it
}

void MenuRig::Shot(const std::string& file) {
  auto& render = world.system<bv::RenderSystem>();
  render.setDrawingPaused(false);
  render.step(world);
  render.setDrawingPaused(true);
  ASSERT_TRUE(platform.saveScreenshot(file));
}

}  // namespace brightvale::test
