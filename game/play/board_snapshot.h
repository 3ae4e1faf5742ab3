#pragma once
// The live board as a position of the board model (game/board/model), so the model's bot
// can choose the next tap for the autoplayer.
//
// The model knows only the start of a deal (every tile on the board, an empty bar). A
// snapshot therefore lays out the tiles still on the board at their floors and cells, plus
// the bar's tiles on a far-away floor of their own where they cover nothing, and then takes
// the bar's tiles in bar order: each goes after the last of its kind, which rebuilds the
// bar place by place (tiles still flying count as in the bar, as the board counts them).

#include <memory>
#include <vector>

#include "game/board/model/layout.h"
#include "game/board/model/play_state.h"

namespace brightvale {

class GameLevelManager;
class ItemTile;

struct BoardSnapshot {
  std::unique_ptr<model::Layout> layout;  // the state points into it
  std::unique_ptr<model::PlayState> state;
  std::vector<ItemTile*> tiles;  // model tile index -> live tile

  // The live tile for a model tile (nullptr when out of range).
  ItemTile* Tile(int index) const;
};

// nullopt-like: state is null when the board cannot be modelled (too many tiles, no kinds).
BoardSnapshot SnapshotOf(const GameLevelManager& board);

}  // namespace brightvale
