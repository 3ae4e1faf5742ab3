#pragma once
// The scenes around play: "PreLoad" (the first scene), "LoadScene" and "Menu".

#include "engine/core/world.h"

namespace brightvale {

inline constexpr const char* kFirstScene = "PreLoad";

void RegisterMenuScenes(bv::World& world);

}  // namespace brightvale
