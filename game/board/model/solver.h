#pragma once
// Exact search: can a deal be won without help items, and how.
//
// State: the set of tiles still on the board. It fixes the bar as well (each kind's bar
// count is the number taken since the start, mod 3, on top of the starting bar), so a
// dead state is remembered by that set alone.
// Search: depth-first over free tiles, best-looking first (triples, pairs with a third in
// reach, kinds that can be cleared from free tiles, pairs, then new kinds; within a class
// the tiles that uncover more), with
// - a memo of dead positions (full 256-bit keys, so no false positives);
// - the bar-capacity bound: before the next triple every tap takes a place, so some kind
//   must be completable within the free places, counting the tiles of it still needed and
//   every other-kind tile stacked above the cheapest of them;
// - symmetry: free tiles of one kind that cover exactly the same tiles are interchangeable,
//   only one of them is tried;
// - forced triples: a free tile that completes a triple is taken at once when every other
//   tile of its kind covers nothing (no winning line is lost by taking it first);
// - postponed kinds: a kind with nothing in the bar whose tiles cover nothing can always
//   be cleared last, so its tiles are not branched on;
// - restarts: rounds of doubling node caps with different tie-breaks, keeping the memo,
//   since one early mistake can hide a win behind a huge dead subtree.
// Every pruning keeps the answer exact. Limits on nodes and seconds make it "unknown"
// rather than wrong; generation uses node limits only, so its results do not depend on
// the machine.

#include <cstdint>
#include <vector>

#include "game/board/model/layout.h"
#include "game/board/model/play_state.h"

namespace brightvale::model {

enum class Verdict { Winnable, Unwinnable, Unknown };

const char* VerdictName(Verdict v);

struct SolveLimits {
  int64_t maxNodes = 0;   // 0: no limit
  double maxSeconds = 0;  // 0: no limit
};

struct SolveResult {
  Verdict verdict = Verdict::Unknown;
  std::vector<int> taps;  // a winning tap sequence when Winnable
  int64_t nodes = 0;
  double seconds = 0;
};

// From any position that is not over (a won one is Winnable with no taps, a lost one
// Unwinnable). Layouts beyond kMaxTiles tiles are Unknown.
SolveResult Solve(const PlayState& from, const SolveLimits& limits);
SolveResult Solve(const Layout& layout, const std::vector<int>& kinds, const SolveLimits& limits);

}  // namespace brightvale::model
