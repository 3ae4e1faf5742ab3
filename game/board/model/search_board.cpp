#include "game/board/model/search_board.h"

#include <algorithm>
#include <map>
#include <random>

namespace brightvale::model {

SearchBoard::SearchBoard(const PlayState& from) {
  const Layout& L = from.layout();
  n_ = std::min(L.size(), kMaxTiles);
  std::map<int, int> dense;
  for (int i = 0; i < n_; ++i) dense.emplace(from.kind(i), 0);
  for (int t : from.bar()) dense.emplace(from.kind(t), 0);
  for (auto& [value, d] : dense) {
    d = kinds_++;
    kindValue_.push_back(value);
  }
  kind_.resize(static_cast<size_t>(n_));
  for (int i = 0; i < n_; ++i) kind_[static_cast<size_t>(i)] = dense[from.kind(i)];

  coversStart_.push_back(0);
  coveredByStart_.push_back(0);
  for (int i = 0; i < n_; ++i) {
    for (int c : L.covers(i)) coversList_.push_back(c);
    coversStart_.push_back(static_cast<int>(coversList_.size()));
    for (int c : L.coveredBy(i)) coveredByList_.push_back(c);
    coveredByStart_.push_back(static_cast<int>(coveredByList_.size()));
  }

  std::mt19937_64 zr(0x9e3779b97f4a7c15ull);
  zobrist_.resize(static_cast<size_t>(n_));
  for (auto& z : zobrist_) z = zr();

  std::map<std::pair<int, std::vector<int>>, int> classes;
  symClass_.resize(static_cast<size_t>(n_));
  for (int i = 0; i < n_; ++i) {
    std::vector<int> cov(L.covers(i).begin(), L.covers(i).end());
    std::sort(cov.begin(), cov.end());
    symClass_[static_cast<size_t>(i)] =
        classes.emplace(std::make_pair(kindOf(i), std::move(cov)), i).first->second;
  }

  // Coverers lie on higher floors: top floor first gives every closure its inputs.
  topo_.resize(static_cast<size_t>(n_));
  for (int i = 0; i < n_; ++i) topo_[static_cast<size_t>(i)] = i;
  std::stable_sort(topo_.begin(), topo_.end(),
                   [&](int a, int b) { return L.tile(a).floor > L.tile(b).floor; });

  kindMask_.resize(static_cast<size_t>(kinds_));
  for (int i = 0; i < n_; ++i) kindMask_[static_cast<size_t>(kindOf(i))].set(i);
  closure_.resize(static_cast<size_t>(n_));

  barCount_.assign(static_cast<size_t>(kinds_), 0);
  freeCount_.assign(static_cast<size_t>(kinds_), 0);
  remainCount_.assign(static_cast<size_t>(kinds_), 0);
  nonLeafRemain_.assign(static_cast<size_t>(kinds_), 0);
  coverCount_.assign(static_cast<size_t>(n_), 0);
  for (int i = 0; i < n_; ++i) {
    if (!from.onBoard(i)) continue;
    const size_t k = static_cast<size_t>(kindOf(i));
    board_.set(i);
    hash_ ^= zobrist_[static_cast<size_t>(i)];
    ++remainCount_[k];
    if (!leaf(i)) ++nonLeafRemain_[k];
  }
  for (int i = 0; i < n_; ++i) {
    if (!board_.test(i)) continue;
    for (int c : coverers(i)) coverCount_[static_cast<size_t>(i)] += board_.test(c) ? 1 : 0;
    if (coverCount_[static_cast<size_t>(i)] == 0) {
      free_.set(i);
      ++freeCount_[static_cast<size_t>(kindOf(i))];
      ++freeTotal_;
    }
  }
  for (int t : from.bar()) {
    ++barCount_[static_cast<size_t>(dense[from.kind(t)])];
    ++barSize_;
  }
}

std::span<const int> SearchBoard::covers(int t) const {
  const size_t a = static_cast<size_t>(coversStart_[static_cast<size_t>(t)]);
  const size_t b = static_cast<size_t>(coversStart_[static_cast<size_t>(t) + 1]);
  return {coversList_.data() + a, b - a};
}

std::span<const int> SearchBoard::coverers(int t) const {
  const size_t a = static_cast<size_t>(coveredByStart_[static_cast<size_t>(t)]);
  const size_t b = static_cast<size_t>(coveredByStart_[static_cast<size_t>(t) + 1]);
  return {coveredByList_.data() + a, b - a};
}

void SearchBoard::apply(int t) {
  const size_t k = static_cast<size_t>(kindOf(t));
  board_.reset(t);
  free_.reset(t);
  hash_ ^= zobrist_[static_cast<size_t>(t)];
  --freeCount_[k];
  --freeTotal_;
  --remainCount_[k];
  if (!leaf(t)) --nonLeafRemain_[k];
  for (int c : covers(t))
    if (--coverCount_[static_cast<size_t>(c)] == 0) {
      free_.set(c);
      ++freeCount_[static_cast<size_t>(kindOf(c))];
      ++freeTotal_;
    }
  if (barCount_[k] == 2) {
    barCount_[k] = 0;
    barSize_ -= 2;
  } else {
    ++barCount_[k];
    ++barSize_;
  }
}

void SearchBoard::undo(int t) {
  const size_t k = static_cast<size_t>(kindOf(t));
  // Only a triple leaves a count of 0 behind a tap.
  if (barCount_[k] == 0) {
    barCount_[k] = 2;
    barSize_ += 2;
  } else {
    --barCount_[k];
    --barSize_;
  }
  for (int c : covers(t))
    if (coverCount_[static_cast<size_t>(c)]++ == 0) {
      free_.reset(c);
      --freeCount_[static_cast<size_t>(kindOf(c))];
      --freeTotal_;
    }
  if (!leaf(t)) ++nonLeafRemain_[k];
  ++remainCount_[k];
  ++freeCount_[k];
  ++freeTotal_;
  hash_ ^= zobrist_[static_cast<size_t>(t)];
  free_.set(t);
  board_.set(t);
}

int SearchBoard::newlyFreed(int t, int& bonus) const {
  int n = 0;
  for (int c : covers(t))
    if (coverCount_[static_cast<size_t>(c)] == 1) {
      ++n;
      if (barCount_[static_cast<size_t>(kindOf(c))] > 0) bonus += 2;
      if (kindOf(c) == kindOf(t)) bonus += 1;
    }
  return n;
}

int SearchBoard::nextTripleSlack(int enough) {
  if (board_.empty()) return barSize_ == 0 ? kBarSize : -1;
  const int room = kBarSize - 1 - barSize_;  // taps that may precede the next triple
  int best = -1;
  bool needClosures = false;
  for (int k = 0; k < kinds_; ++k) {
    const int c = barCount_[static_cast<size_t>(k)], need = 3 - c;
    if (remainCount_[static_cast<size_t>(k)] < need || 2 - c > room) continue;
    if (freeCount_[static_cast<size_t>(k)] >= need) {
      best = std::max(best, room - (2 - c));
      if (best >= enough) return best;
    } else {
      needClosures = true;
    }
  }
  if (!needClosures) return best;

  for (int i : topo_) {
    if (!board_.test(i)) continue;
    TileSet& cl = closure_[static_cast<size_t>(i)];
    cl = TileSet{};
    if (free_.test(i)) continue;
    for (int j : coverers(i))
      if (board_.test(j)) {
        cl |= closure_[static_cast<size_t>(j)];
        cl.set(j);
      }
  }
  int costs[kMaxTiles];
  for (int k = 0; k < kinds_; ++k) {
    const int c = barCount_[static_cast<size_t>(k)], need = 3 - c;
    if (remainCount_[static_cast<size_t>(k)] < need || 2 - c > room) continue;
    if (freeCount_[static_cast<size_t>(k)] >= need) continue;  // counted above
    const TileSet& mine = kindMask_[static_cast<size_t>(k)];
    TileSet here = mine;
    here &= board_;
    int m = 0;
    here.forEach([&](int i) {
      const TileSet& cl = closure_[static_cast<size_t>(i)];
      costs[m++] = cl.count() - cl.countAnd(mine);
    });
    std::nth_element(costs, costs + need - 1, costs + m);
    const int slack = room - (2 - c) - costs[need - 1];
    if (slack > best) {
      best = slack;
      if (best >= enough) return best;
    }
  }
  return best;
}

}  // namespace brightvale::model
