#pragma once
// The scene "Prototype" in a headless world on the fixed clock, over a player data folder
// of its own (or a given one, so a second rig can play on after a restart), with the
// shipped layouts, screens and presets. Levels made in memory replace shipped ones.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/headless/headless_platform.h"
#include "game/config/player_state.h"
#include "game/prototype/game_manager.h"
#include "game/prototype/level_controller.h"
#include "game/prototype/prototype_layout.h"
#include "game/prototype/tile.h"
#include "tests/game/game_rig.h"

namespace brightvale::prototype::test {

class ProtoRig : public brightvale::test::GameWorld {
 public:
  static constexpr double kDt = 0.01;

  // An empty dataDir makes a fresh folder, removed with the rig.
  explicit ProtoRig(std::filesystem::path dataDir = {}, bool draw = false, double dt = kDt);
  ~ProtoRig();

  static std::filesystem::path FreshDataDir() { return GameWorld::FreshDataDir("proto"); }

  // Replaces level n's layout (before Load).
  void SetLevel(int n, const LevelLayout& layout);
  // Loads "Prototype" and runs its first frame.
  void Load();
  // Runs until the opening has decided who is tappable.
  void UntilPlayable() { Seconds(0.55); }

  GameManager* Manager() const { return GameManager::instance; }
  LevelController* Board() const;
  // Taps through the input system and lets the move start.
  void TapTile(const Tile* tile);
  void TapUndo();
  void TapNext();
  // The first tappable tile of a type on the board; nullptr when none.
  Tile* Tappable(int type) const;
  std::vector<int> Bar() const;  // types per slot, 0 for empty
  // Plays the level to its end: triples first, then tiles of types already in the bar.
  void PlayToWin(int maxTaps = 400);
  std::optional<int64_t> StoredLevel() const;
};

// A layout from floors of tile positions and one type per tile (in bag order, which the
// shuffle then mixes).
LevelLayout MakeLayout(const std::vector<std::vector<bv::Vec2>>& floors, const std::vector<int>& bag);

}  // namespace brightvale::prototype::test
