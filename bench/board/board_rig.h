#pragma once
// A headless world holding the largest board we aim to ship, for the board benchmarks.
//
// The layout: 300 tiles on 8 floors, each floor a near-square block shifted by half a
// cell against the one below (in x on odd floors, in y on every other pair), so a tile
// on a higher floor rests on up to four below it, as on the densest shipped boards.
//
// The rig keeps one world, save and play controller for its whole life and builds and
// tears down the level inside them, as the play scene does from one level to the next.
// Taps are undone by putting the bar's tiles back on their floors, so the same board
// can be tapped thousands of times without being rebuilt.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics_types.h"
#include "engine/platform/headless/headless_platform.h"
#include "game/board/game_level_manager.h"
#include "game/board/item_tile.h"
#include "game/config/player_state.h"
#include "game/play/game_play_manager.h"
#include "game/sound/sound_manager.h"

namespace brightvale::bench {

inline constexpr int kLargestBoardTiles = 300;
inline constexpr int kLargestBoardFloors = 8;

// The largest board as a Tiled map.
std::string LargestBoardJson();

class BoardRig {
 public:
  static constexpr double kDt = 1.0 / 60.0;
  // Above 4: no tutorial takes part.
  static constexpr int kLevel = 20;

  explicit BoardRig(bv::Broadphase broadphase);
  ~BoardRig();
  BoardRig(const BoardRig&) = delete;
  BoardRig& operator=(const BoardRig&) = delete;

  // Instantiates the level and runs its set-up frame (what the build benchmark times).
  void Build();
  // Every tile of the layout was created and is flying in; sets error() when not.
  bool BuiltWholeBoard();
  // Destroys the level; the next Build starts from an empty world again.
  void Teardown();
  bool Built() const { return board_ != nullptr; }

  void Frame() { world_.frame(kDt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs until play has started and every tile rests with its cover settled.
  bool UntilResting();
  double Now() const { return world_.clock().time(); }

  GameLevelManager& board() { return *board_; }
  bv::World& world() { return world_; }
  bv::ScriptedInput& input() { return input_; }
  std::vector<ItemTile*> Tiles() const { return board_ ? board_->TilesOnBoard() : std::vector<ItemTile*>{}; }
  int CountInState(Config::ITEMTILE_STATE state) const;
  // Tiles a player could tap now.
  std::vector<ItemTile*> TappableTiles() const;
  // Posts a press and release on the tile, delivered in the next frame's input step.
  void PostTap(const ItemTile& tile);
  // The tile sits in a slot of the bar, on its way there.
  bool Slotted(const ItemTile& tile) const;
  // Puts every tile of the bar back where it rests on its floor and empties the bar.
  void ReturnBarToBoard();

  const std::string& error() const { return error_; }

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<PlayerState> playerState_;
  bv::HeadlessPlatform platform_{kDt, {540, 960}};
  bv::World world_;
  bv::ScriptedInput input_{world_};
  SoundManager* sound_ = nullptr;
  std::shared_ptr<bv::Object> levelTemplate_;
  bv::Object* level_ = nullptr;
  GameLevelManager* board_ = nullptr;
  std::string error_;
};

}  // namespace brightvale::bench
