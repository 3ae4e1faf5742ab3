#pragma once
// The scenes around play: "PreLoad" (the first scene), "LoadScene" and "Menu".

#include "engine/core/world.h"
#include "game/menu/preload.h"

namespace brightvale {

inline constexpr const char* kFirstScene = "PreLoad";

void RegisterMenuScenes(bv::World& world, const LongLivedOptions& services = {});

}  // namespace brightvale
