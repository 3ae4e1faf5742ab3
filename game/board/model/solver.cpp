#include "game/board/model/solver.h"

#include <algorithm>
#include <chrono>

#include "game/board/model/search_board.h"

namespace brightvale::model {

const char* VerdictName(Verdict v) {
  switch (v) {
    case Verdict::Winnable:
      return "winnable";
    case Verdict::Unwinnable:
      return "unwinnable";
    case Verdict::Unknown:
      return "unknown";
  }
  return "unknown";
}

namespace {

using Clock = std::chrono::steady_clock;

// Dead positions, keyed by the full board set.
class DeadSet {
 public:
  explicit DeadSet(size_t maxEntries) : maxEntries_(maxEntries) { slots_.resize(1024); }

  bool contains(uint64_t h, const TileSet& key) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.hash == 0) return false;
      if (s.hash == (h | 1) && s.key == key) return true;
    }
  }
  void insert(uint64_t h, const TileSet& key) {
    if (size_ >= maxEntries_) return;  // full: later searches only lose some pruning
    if ((size_ + 1) * 2 > slots_.size()) grow();
    place(h, key);
  }

 private:
  struct Slot {
    uint64_t hash = 0;  // 0: empty; stored with the low bit set
    TileSet key;
  };
  void place(uint64_t h, const TileSet& key) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.hash == 0) {
        s.hash = h | 1;
        s.key = key;
        ++size_;
        return;
      }
      if (s.hash == (h | 1) && s.key == key) return;
    }
  }
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    size_ = 0;
    for (const Slot& s : old)
      if (s.hash != 0) place(s.hash, s.key);
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
  size_t maxEntries_;
};

class Search {
 public:
  Search(const PlayState& from, const SolveLimits& limits) : limits_(limits), b_(from), dead_(kMemoEntries) {}

  SolveResult run() {
    start_ = Clock::now();
    SolveResult r;
    // Rounds of limited discrepancy, the last one unlimited; dead positions proven in one
    // round are skipped in the next.
    // Restarts: searches of such boards have heavy tails, one early mistake can hide a
    // win behind a huge dead subtree. Each round gets twice the nodes of the one before
    // and a different tie-break; dead positions proven in one round stay known.
    Outcome o = Outcome::Cut;
    for (round_ = 0;; ++round_) {
      path_.clear();
      roundStart_ = nodes_;
      roundCap_ = round_ < kRounds ? kFirstRoundNodes << round_ : 0;
      roundOver_ = false;
      aborted_ = false;
      o = dfs();
      if (o != Outcome::Cut || !roundOver_) break;
    }
    r.nodes = nodes_;
    r.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    if (o == Outcome::Win) {
      r.verdict = Verdict::Winnable;
      r.taps = path_;
    } else if (o == Outcome::Dead) {
      r.verdict = Verdict::Unwinnable;
    } else {
      r.verdict = Verdict::Unknown;
    }
    return r;
  }

 private:
  static constexpr size_t kMemoEntries = size_t{1} << 22;
  static constexpr int64_t kFirstRoundNodes = 300;
  static constexpr int kRounds = 24;        // then one round without a cap
  static constexpr uint64_t kNoise = 3000;  // below the gaps between move classes

  struct Candidate {
    int tile;
    int score;
  };

  bool outOfBudget() {
    if (roundCap_ > 0 && nodes_ - roundStart_ >= roundCap_) {
      roundOver_ = true;
      return true;
    }
    if (limits_.maxNodes > 0 && nodes_ >= limits_.maxNodes) return true;
    if (limits_.maxSeconds > 0 && (nodes_ & 1023) == 0 &&
        std::chrono::duration<double>(Clock::now() - start_).count() > limits_.maxSeconds)
      return true;
    return false;
  }

  // Best-looking first: triples, then pairs whose third is free, kinds that can be cleared
  // from free tiles, pairs, and new kinds last (later still with a crowded bar); within a
  // class, tiles that uncover more, above all tiles of kinds already in the bar.
  int score(int t) const {
    const int k = b_.kindOf(t), c = b_.barCount(k), f = b_.freeCount(k);
    int bonus = 0;
    const int freed = b_.newlyFreed(t, bonus);
    int s;
    if (c == 2)
      s = 100000;
    else if (c == 1 && f >= 2)
      s = 50000;
    else if (c == 0 && f >= 3)
      s = 40000;
    else if (c == 1)
      s = 30000;
    else
      s = b_.barSize() >= 4 ? 5000 : 10000;
    return s + 50 * freed + 30 * bonus + noise(t);
  }

  // Tie-breaking that differs from round to round (none in the first), so a restart does
  // not walk back into the same bad start. Deterministic: a hash of tile, position, round.
  int noise(int t) const {
    if (round_ == 0) return 0;
    uint64_t h = (static_cast<uint64_t>(t) * 0x9e3779b97f4a7c15ull) ^
                 (b_.hash() + static_cast<uint64_t>(round_) * 0xd1b54a32d192ed03ull);
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 32;
    return static_cast<int>(h % kNoise);
  }

  enum class Outcome { Win, Dead, Cut };  // Cut: not searched to the end, nothing proven

  // Kind k can wait until the end: nothing of it in the bar and none of its tiles covers
  // anything, so a winning line stays winning with all its k taps moved to the end (the bar
  // is never fuller, no cover changes), where they make whole triples from an empty bar.
  bool postponable(int k) const { return b_.barCount(k) == 0 && b_.nonLeafRemain(k) == 0; }

  Outcome dfs() {
    if (b_.board().empty()) return b_.barSize() == 0 ? Outcome::Win : Outcome::Dead;
    ++nodes_;
    if (outOfBudget()) {
      aborted_ = true;
      return Outcome::Cut;
    }
    if (dead_.contains(b_.hash(), b_.board())) return Outcome::Dead;

    // Only postponable kinds left and an empty bar: they are all free (leaves cover
    // nothing), so take them kind by kind.
    if (b_.barSize() == 0) {
      bool onlyPostponable = true;
      for (int k = 0; k < b_.kindCount() && onlyPostponable; ++k)
        if (b_.remainCount(k) > 0 && !postponable(k)) onlyPostponable = false;
      if (onlyPostponable) {
        for (int k = 0; k < b_.kindCount(); ++k)
          b_.board().forEach([&](int t) {
            if (b_.kindOf(t) == k) path_.push_back(t);
          });
        return Outcome::Win;
      }
    }
    if (!b_.capacityAllows()) {
      dead_.insert(b_.hash(), b_.board());
      return Outcome::Dead;
    }

    const size_t base = moves_.size();
    int forced = -1;
    b_.freeSet().forEach([&](int t) {
      if (forced >= 0 || !b_.legal(t)) return;
      const int k = b_.kindOf(t);
      if (postponable(k)) return;
      if (b_.barCount(k) == 2 && b_.nonLeafRemain(k) - (b_.leaf(t) ? 0 : 1) == 0) {
        forced = t;
        return;
      }
      for (size_t m = base; m < moves_.size(); ++m)
        if (b_.symClass(moves_[m].tile) == b_.symClass(t)) return;
      moves_.push_back({t, score(t)});
    });
    if (forced >= 0) {
      moves_.resize(base);
      moves_.push_back({forced, 0});
    }
    std::sort(moves_.begin() + static_cast<std::ptrdiff_t>(base), moves_.end(),
              [](const Candidate& a, const Candidate& b) {
                return a.score != b.score ? a.score > b.score : a.tile < b.tile;
              });

    bool proven = true;
    for (size_t m = base; m < moves_.size(); ++m) {
      const int t = moves_[m].tile;
      b_.apply(t);
      path_.push_back(t);
      const Outcome o = dfs();
      if (o == Outcome::Win) {
        moves_.resize(base);
        return Outcome::Win;
      }
      path_.pop_back();
      b_.undo(t);
      if (o == Outcome::Cut) proven = false;
      if (aborted_) break;
    }
    moves_.resize(base);
    if (!proven) return Outcome::Cut;
    dead_.insert(b_.hash(), b_.board());
    return Outcome::Dead;
  }

  SolveLimits limits_;
  Clock::time_point start_;
  int64_t nodes_ = 0;
  bool aborted_ = false;  // the current round stopped: its cap, or the caller's limits
  int round_ = 0;
  int64_t roundStart_ = 0, roundCap_ = 0;
  bool roundOver_ = false;
  SearchBoard b_;
  DeadSet dead_;
  std::vector<Candidate> moves_;
  std::vector<int> path_;
};

}  // namespace

SolveResult Solve(const PlayState& from, const SolveLimits& limits) {
  if (from.won()) return {Verdict::Winnable, {}, 0, 0};
  if (from.lost()) return {Verdict::Unwinnable, {}, 0, 0};
  if (from.layout().size() > kMaxTiles) return {};
  Search s(from, limits);
  return s.run();
}

SolveResult Solve(const Layout& layout, const std::vector<int>& kinds, const SolveLimits& limits) {
  if (layout.size() > kMaxTiles) return {};
  return Solve(PlayState(layout, kinds), limits);
}

}  // namespace brightvale::model
