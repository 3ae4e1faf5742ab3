#pragma once
// Dealing picture kinds to a layout's cells exactly as the board does, draw for draw, so
// that simulated deals follow the same distribution (and, from the same generator state,
// give the same kinds) as the game.
//
// 1. shuffle the level's kinds (draw an index into the remaining copy, K times);
// 2. pool: triple t gets shuffled[t mod K], three times (kinds repeat in shuffled order);
// 3. every record in reading order draws an index into the pool and takes that kind;
// 4. level 1 only: one more draw into the unshuffled kinds for the tutorial triple.

#include <random>
#include <vector>

#include "engine/base/random.h"

namespace brightvale::model {

// Kinds for `cellCount` records in reading order, then three for the tutorial triple when
// `tutorialTriple`. Empty when the board deals nothing: a count that is not a multiple of
// three, or cells without kinds.
std::vector<int> DealKinds(int cellCount, const std::vector<int>& kinds, bool tutorialTriple,
                           std::mt19937_64& rng);
inline std::vector<int> DealKinds(int cellCount, const std::vector<int>& kinds, bool tutorialTriple,
                                  bv::Random& rnd) {
  return DealKinds(cellCount, kinds, tutorialTriple, rnd.engine());
}

// The draws the board makes before it deals (the four fly-in sides), for replaying a deal
// from the world's generator.
void SkipFlyInDraws(std::mt19937_64& rng);

}  // namespace brightvale::model
