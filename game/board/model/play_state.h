#pragma once
// One deal in play: which tiles are still on the board, which are free, and the slot bar,
// with the board's rules and none of its timing.
//
// Rules: a tile can be taken while it is on the board and no covering tile is left
// (see Layout); the bar holds 7 tiles; a taken tile goes right after the last bar tile of
// its kind (or at the end); three of a kind in the bar vanish; a full bar without a
// triple loses; an empty board and bar wins. A tap on a covered tile or a full bar is
// refused and changes nothing.
// The game lets a tile fly for 0.3 s and matches on arrival; taps are refused while 7
// tiles are in or on the way to the bar, so taking each tile "at once" decides the same.

#include <vector>

#include "game/board/model/layout.h"
#include "game/board/model/tile_set.h"

namespace brightvale::model {

inline constexpr int kBarSize = 7;

enum class TapOutcome { Refused, Placed, Triple, Won, Lost };

class PlayState {
 public:
  // `kinds[i]` is the picture kind of tile i (as dealt). Layouts hold at most kMaxTiles.
  PlayState(const Layout& layout, std::vector<int> kinds);

  TapOutcome tap(int tile);

  const Layout& layout() const { return *layout_; }
  int kind(int tile) const { return kinds_[static_cast<size_t>(tile)]; }
  const std::vector<int>& kinds() const { return kinds_; }

  bool onBoard(int tile) const { return tile >= 0 && tile < kMaxTiles && onBoard_.test(tile); }
  bool isFree(int tile) const { return onBoard(tile) && coverCount_[static_cast<size_t>(tile)] == 0; }
  const TileSet& boardSet() const { return onBoard_; }
  std::vector<int> freeTiles() const;
  int tilesOnBoard() const { return onBoard_.count(); }

  // The bar, place by place (tile indices).
  const std::vector<int>& bar() const { return bar_; }
  int barCount(int kind) const;
  bool barFull() const { return static_cast<int>(bar_.size()) >= kBarSize; }

  bool won() const { return won_; }
  bool lost() const { return lost_; }
  bool over() const { return won_ || lost_; }
  int taps() const { return taps_; }
  int triples() const { return triples_; }

  // Whether taking `tile` now would make a triple.
  bool completesTriple(int tile) const { return barCount(kind(tile)) == 2; }
  // Tiles that taking `tile` would uncover (all their other coverers are gone).
  int wouldFree(int tile) const;

 private:
  const Layout* layout_;
  std::vector<int> kinds_;
  TileSet onBoard_;
  std::vector<int> coverCount_;  // covering tiles still on the board
  std::vector<int> bar_;
  int taps_ = 0, triples_ = 0;
  bool won_ = false, lost_ = false;
};

}  // namespace brightvale::model
