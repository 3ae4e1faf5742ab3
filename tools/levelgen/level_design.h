#pragma once
// A level as designed: a shape on floor 0, upper floors grown from it by stacking rules,
// the picture kinds and the star tuning. Everything follows from the plan and a seed.
//
// Grid: all floors share floor 0's grid (x right, y up); an upper floor may sit half a
// cell right and/or up. A tile on floor f+1 rests on the floor-f tiles its square overlaps
// ("support"); upper floors only hold tiles whose support is all there, so nothing floats.
// Stacking rules, floor by floor:
//   pyramid  half a cell right and up from the floor below: each tile on four;
//   brick    half a cell right only: each tile on two;
//   tower    straight on top: each tile on one, the whole floor again;
//   terrace  straight on top, the rim left out;
//   scatter  like pyramid, but only some of the places (mirror pairs kept together);
//   motif    like pyramid, but only where a second figure is (a ring on a disc ...).
// Counts: the shape's size and floor count are chosen so the floors come closest to the
// plan's tile count, the top floor giving up to 60% of its tiles (mirror pairs, outermost
// first) to get closer; then it gives up a pair or a centre tile more so the count is a
// multiple of three.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelgen/level_plan.h"
#include "tools/levelgen/mask.h"

namespace brightvale::levelgen {

// The board area in cells, shifts included (the play scene scales anything a bit larger).
inline constexpr int kBoardCols = 9, kBoardRows = 11;
inline constexpr int kMaxLevelTiles = 240;

struct FloorDesign {
  Mask mask;
  float shiftX = 0, shiftY = 0;  // cells, against floor 0's grid
};

struct LevelDesign {
  int level = 0;
  Mood mood = Mood::Normal;
  std::string shape;
  std::string rules;  // the stacking rules of floors 1.., "pyramid+tower"
  std::vector<FloorDesign> floors;
  std::vector<int> kinds;
  float timeA = 5;
  std::vector<float> stars{0, 25, 50, 75};

  int cellCount() const;
};

LevelDesign DesignLevel(const LevelPlan& plan, uint64_t seed);

// The tutorial levels 1 to 4: small, friendly, hand-drawn. Level 1 has an empty floor 1
// placed so that the tutorial's three tiles (its cells (0,0), (-1,0), (-2,0)) lie across
// the middle of floor 0.
LevelDesign TutorialLevel(int level);

// The seed of one attempt at one level, from the set's seed.
uint64_t LevelSeed(uint64_t setSeed, int level, int attempt);

}  // namespace brightvale::levelgen
