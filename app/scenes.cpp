#include "app/scenes.h"

#include <algorithm>

#include "app/demo/demo_scene.h"
#include "app/demo/ui_demo_scene.h"
#include "engine/base/log.h"
#include "engine/ui/anim/preset_loader.h"
#include "engine/ui/layout_loader.h"
#include "game/board/board_prefabs.h"
#include "game/board/level_template.h"
#include "game/config/config.h"
#include "game/menu/menu_scenes.h"
#include "game/play/scene/board_scene.h"
#include "game/play/scene/play_scene.h"
#include "game/prototype/prototype_scene.h"

namespace brightvale {

void registerScenes(bv::World& world, const AppContext& context) {
  world.resources().addSearchRoot(context.assetsDir);
  bv::ui::registerLayoutLoader(world.resources());
  bv::ui::anim::registerPresetLoader(world.resources());  // every screen needs presets
  RegisterBoardPrefabs(world);
  RegisterLevelLoader(world, context.assetsDir / "levels");
  world.scenes().add("Boot", [](bv::World& w) {
    w.createObject("Boot");
    bv::log::info("Brightvale Tiles");
  });
  world.scenes().add("Demo", demo::buildDemoScene);
  world.scenes().add("UIDemo", demo::buildUIDemoScene);
  BoardSceneOptions board;
  board.level = context.level > 0 ? context.level : std::max(1, Config::currLevel);
  RegisterBoardScene(world, board);
  RegisterPlayScene(world, {context.level});
  RegisterMenuScenes(world, {context.assetsDir});
  RegisterPrototypeScene(world);
}

// The preload scene; a level asked for with --level is opened by the loading scene.
std::string firstScene() { return kFirstScene; }

}  // namespace brightvale
