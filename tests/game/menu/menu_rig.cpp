#include "tests/game/menu/menu_rig.h"

#include "engine/render/render_system.h"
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

MenuRig::MenuRig(MenuRigOptions o)
    : GameWorld({"menu", std::move(o.dataDir), o.dt, o.screen, o.draw ? bv::kAtlasDir : nullptr}) {
  if (o.clock && playerState) {
    PlayerStateServices s = attachedPlayerState();
    s.clock = o.clock;
    attachPlayerState(s);
  }
  UseShippedScreens(BV_ASSETS_DIR);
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

MenuRig::~MenuRig() { world.destroyAllNow(true); }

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

void MenuRig::Tap(const bv::Object& element) { TapUi(element); }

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
