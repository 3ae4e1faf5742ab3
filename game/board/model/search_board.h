#pragma once
// The board as the solver and the bot search it: taking a tile and putting it back are
// cheap and exact, and the counts the move choices need are kept up to date.
// Internal to the model; the rules are PlayState's.

#include <span>
#include <vector>

#include "game/board/model/play_state.h"
#include "game/board/model/tile_set.h"

namespace brightvale::model {

class SearchBoard {
 public:
  explicit SearchBoard(const PlayState& from);

  int size() const { return n_; }
  int kindCount() const { return kinds_; }
  int kindOf(int t) const { return kind_[static_cast<size_t>(t)]; }
  // The caller's kind number of a dense kind.
  int kindValue(int k) const { return kindValue_[static_cast<size_t>(k)]; }

  const TileSet& board() const { return board_; }
  const TileSet& freeSet() const { return free_; }
  uint64_t hash() const { return hash_; }
  int barSize() const { return barSize_; }
  int barCount(int k) const { return barCount_[static_cast<size_t>(k)]; }
  int freeCount(int k) const { return freeCount_[static_cast<size_t>(k)]; }
  int remainCount(int k) const { return remainCount_[static_cast<size_t>(k)]; }
  int nonLeafRemain(int k) const { return nonLeafRemain_[static_cast<size_t>(k)]; }
  int freeTotal() const { return freeTotal_; }
  bool leaf(int t) const {
    return coversStart_[static_cast<size_t>(t)] == coversStart_[static_cast<size_t>(t) + 1];
  }
  std::span<const int> covers(int t) const;
  std::span<const int> coverers(int t) const;
  int symClass(int t) const { return symClass_[static_cast<size_t>(t)]; }

  // Whether the tap is allowed: free, and it makes a triple or leaves room in the bar.
  bool legal(int t) const {
    return free_.test(t) && (barCount_[static_cast<size_t>(kindOf(t))] == 2 || barSize_ < kBarSize - 1);
  }
  bool won() const { return barSize_ == 0 && board_.empty(); }

  void apply(int t);
  void undo(int t);  // exactly reverses the latest apply(t)

  // Tiles that taking t would uncover; `bonus` grows by 2 for each whose kind is in the bar
  // and by 1 for each of t's own kind.
  int newlyFreed(int t, int& bonus) const;

  // The bar-capacity bound: false when no kind can make the next triple within the bar's
  // free places (every tap before that triple takes a place, including each other-kind
  // tile stacked above the k tiles still needed). False proves the position lost.
  bool capacityAllows() { return nextTripleSlack(0) >= 0; }
  // How many places stay free when the cheapest next triple is made (see capacityAllows);
  // negative when none can be made. Stops looking once `enough` is certain.
  int nextTripleSlack(int enough = kBarSize);

 private:
  int n_ = 0, kinds_ = 0;
  std::vector<int> kind_, kindValue_, coversStart_, coversList_, coveredByStart_, coveredByList_, symClass_,
      topo_;
  std::vector<uint64_t> zobrist_;
  std::vector<TileSet> kindMask_, closure_;

  TileSet board_, free_;
  uint64_t hash_ = 0;
  std::vector<int> coverCount_, barCount_, freeCount_, remainCount_, nonLeafRemain_;
  int barSize_ = 0, freeTotal_ = 0;
};

}  // namespace brightvale::model
