#pragma once
// The game's scenes, registered by name with the world.

#include <filesystem>
#include <string>

#include "engine/core/world.h"

namespace brightvale {

struct AppContext {
  std::filesystem::path dataDir;
  std::filesystem::path assetsDir;
  int level = 0;
};

void registerScenes(bv::World& world, const AppContext& context);
std::string firstScene();

}  // namespace brightvale
