#include "app/scenes.h"

#include "app/demo/demo_scene.h"
#include "engine/core/log.h"

namespace brightvale {

void registerScenes(bv::World& world, const AppContext&) {
  world.scenes().add("Boot", [](bv::World& w) {
    w.createObject("Boot");
    bv::log::info("Brightvale Tiles");
  });
  world.scenes().add("Demo", demo::buildDemoScene);
}

std::string firstScene() { return "Boot"; }

}  // namespace brightvale
