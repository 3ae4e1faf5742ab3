#include "game/board/model/play_state.h"

#include <algorithm>

namespace brightvale::model {

PlayState::PlayState(const Layout& layout, std::vector<int> kinds)
    : layout_(&layout), kinds_(std::move(kinds)), coverCount_(static_cast<size_t>(layout.size()), 0) {
  kinds_.resize(static_cast<size_t>(layout.size()), 0);
  for (int i = 0; i < layout.size() && i < kMaxTiles; ++i) {
    onBoard_.set(i);
    coverCount_[static_cast<size_t>(i)] = static_cast<int>(layout.coveredBy(i).size());
  }
  won_ = layout.size() == 0;
}

std::vector<int> PlayState::freeTiles() const {
  std::vector<int> out;
  onBoard_.forEach([&](int i) {
    if (coverCount_[static_cast<size_t>(i)] == 0) out.push_back(i);
  });
  return out;
}

int PlayState::barCount(int k) const {
  int n = 0;
  for (int t : bar_) n += kind(t) == k ? 1 : 0;
  return n;
}

int PlayState::wouldFree(int tile) const {
  int n = 0;
  for (int c : layout_->covers(tile))
    if (onBoard_.test(c) && coverCount_[static_cast<size_t>(c)] == 1) ++n;
  return n;
}

TapOutcome PlayState::tap(int tile) {
  if (over() || tile < 0 || tile >= layout_->size() || !isFree(tile) || barFull()) return TapOutcome::Refused;
  ++taps_;
  onBoard_.reset(tile);
  for (int c : layout_->covers(tile)) --coverCount_[static_cast<size_t>(c)];

  const int k = kind(tile);
  int at = static_cast<int>(bar_.size());
  for (int i = static_cast<int>(bar_.size()) - 1; i >= 0; --i)
    if (kind(bar_[static_cast<size_t>(i)]) == k) {
      at = i + 1;
      break;
    }
  bar_.insert(bar_.begin() + at, tile);

  if (barCount(k) >= 3) {
    int removed = 0;
    bar_.erase(std::remove_if(bar_.begin(), bar_.end(), [&](int t) { return kind(t) == k && removed++ < 3; }),
               bar_.end());
    ++triples_;
    if (bar_.empty() && onBoard_.empty()) {
      won_ = true;
      return TapOutcome::Won;
    }
    return TapOutcome::Triple;
  }
  if (barFull()) {
    lost_ = true;
    return TapOutcome::Lost;
  }
  return TapOutcome::Placed;
}

}  // namespace brightvale::model
