#pragma once
// Exact search: can a deal be won without help items, and how.
//
// State: the set of tiles still on the board. It fixes the bar as well (each kind's bar
// count is the number taken since the start, mod 3, on top of the starting bar), so a
// dead state is remembered by that set alone.
// Search: depth-first over free tiles, best-looking first (triples, pairs with a third in
// reach, kinds that can be cleared from free tiles, tiles that uncover others), with
// - a memo of dead states (full 256-bit keys, so no false positives);
// - the bar-capacity bound: before the next triple every tap adds a slot, so some kind k
//   must be completable within the free slots, counting the k tiles still needed and
//   every other-kind tile stacked above the cheapest of them;
// - symmetry: free tiles of one kind that cover exactly the same tiles are interchangeable,
//   only one of them is tried;
// - forced triples: a free tile that completes a triple is taken at once when every other
//   tile of its kind covers nothing (then no winning line is lost by taking it first).
// Limits on nodes and seconds make the answer "unknown" rather than wrong; generation uses
// node limits only, so its results do not depend on the machine.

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
