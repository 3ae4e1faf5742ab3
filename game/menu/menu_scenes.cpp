#include "game/menu/menu_scenes.h"

#include "game/menu/load_scene.h"
#include "game/menu/menu_manager.h"
#include "game/menu/preload.h"

namespace brightvale {

void RegisterMenuScenes(bv::World& world) {
  world.scenes().add("PreLoad", [](bv::World& w) {
    CreateLongLivedServices(w);
    w.createObject("PreLoad").addComponent<PreLoadScenManager>();
  });
  world.scenes().add("LoadScene", [](bv::World& w) {
    CreateLongLivedServices(w);  // a run started here (--scene) still has its services
    BuildLoadScene(w);
  });
  world.scenes().add("Menu", [](bv::World& w) {
    CreateLongLivedServices(w);
    BuildMenuScene(w);
  });
}

}  // namespace brightvale
