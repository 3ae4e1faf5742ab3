#include "game/menu/menu_scenes.h"

#include "game/menu/load_scene.h"
#include "game/menu/menu_manager.h"
#include "game/menu/preload.h"

namespace brightvale {

void RegisterMenuScenes(bv::World& world, const LongLivedOptions& services) {
  world.scenes().add("PreLoad", [services](bv::World& w) {
    CreateLongLivedServices(w, services);
    w.createObject("PreLoad").addComponent<PreLoadScenManager>();
  });
  world.scenes().add("LoadScene", [services](bv::World& w) {
    CreateLongLivedServices(w, services);  // a run started here (--scene) still has its services
    BuildLoadScene(w);
  });
  world.scenes().add("Menu", [services](bv::World& w) {
    CreateLongLivedServices(w, services);
    BuildMenuScene(w);
  });
}

}  // namespace brightvale
