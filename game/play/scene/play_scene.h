#pragma once
// The scene "Play": one attempt at one level. The screen comes from screens/play.json; the
// builder adds the game's buttons and views to it, wires the play controller, the star
// meter and the board fitting, and sets up the world side (background, camera fitting,
// the first tutorial's board dimmer). The controller chooses and builds the level when
// the scene starts.

#include <memory>

#include "engine/core/world.h"

namespace brightvale {

class GamePlayManager;
class PlayFlows;

struct PlaySceneOptions {
  // Above 0: the first "Play" starts on this level as if it had been chosen in the level
  // list (--level).
  int level = 0;
};

// Registers the scene "Play".
void RegisterPlayScene(bv::World& world, const PlaySceneOptions& options);

// What the scene's builder runs: builds the scene into the world now. `flows` replaces
// the stand-in popups and services (tests record through it).
GamePlayManager* BuildPlayScene(bv::World& world, std::shared_ptr<PlayFlows> flows = nullptr);

}  // namespace brightvale
