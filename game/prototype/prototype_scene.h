#pragma once
// The scene "Prototype": the earlier, self-contained board with its own 20 layouts,
// its own stored level ("CURREN_LEVEL") and a win popup that loads the next level. It
// shares no state with the main game; only the engine, the UI toolkit, the sounds and
// the art are common.

#include "engine/core/world.h"

namespace brightvale::prototype {
class GameManager;
}

namespace brightvale {

// Registers the scene "Prototype" and the loader of its layouts ("Level/LevelN" from
// assets/prototype/, found through the world's resource search roots).
void RegisterPrototypeScene(bv::World& world);

// What the scene's builder runs: builds the scene into the world now. With isTest the
// manager loads no level (the caller brings one).
prototype::GameManager* BuildPrototypeScene(bv::World& world, bool isTest = false);

}  // namespace brightvale
