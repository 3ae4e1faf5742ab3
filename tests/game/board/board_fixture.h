#pragma once
// A headless world with one level built from an in-memory Tiled map, a play controller,
// the sound recorder and scripted taps by cell.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/headless/headless_platform.h"
#include "game/board/board_prefabs.h"
#include "game/board/game_level_manager.h"
#include "game/board/item_tile_slot.h"
#include "game/board/level_template.h"
#include "game/config/player_state.h"
#include "game/play/game_play_manager.h"
#include "game/play/star_group.h"
#include "game/services/ad_manager.h"
#include "game/sound/sound_manager.h"
#include "tests/game/game_rig.h"
#include "tests/game/level_json.h"

namespace brightvale::test {

// A fresh save per test, from the shared game world.
class BoardFixture : public ::testing::Test, public GameWorld {
 protected:
  static constexpr double kDt = 0.01;

  BoardFixture() : GameWorld({"board", {}, kDt}) {}

  GamePlayManager* gpm = nullptr;
  GameLevelManager* board = nullptr;
  SoundManager* sound = nullptr;
  AdManager* ads = nullptr;

  void SetUp() override;

  // Builds the level and runs its first frame (set-up happens in it).
  void Load(const std::vector<FloorSpec>& floors, const std::string& kinds = "1,2,3,4,5,6,7,8,9,10",
            int level = 5);
  void LoadJson(const std::string& json, int level = 5);
  // Runs until play has started (the fly-in is over).
  void UntilPlaying();

  ItemTile* Tile(int floor, int x, int y) const;
  std::vector<ItemTile*> Tiles() const { return board->TilesOnBoard(); }
  void Tap(ItemTile* tile);
  void SetKind(ItemTile* tile, int kind);
  // The kinds in the bar, place by place.
  std::vector<int> Bar() const;
  bool Played(const std::string& sound) const;
  double PlayedAt(const std::string& sound) const;
};

}  // namespace brightvale::test
