#pragma once
// The play scene's star meter replayed on a timeline of triples, in continuous time:
// the score starts at 100; once more than timeA seconds have passed since the last
// triple (or the start) it drains one point a second; a triple adds three (at most 100,
// and never back over the threshold of a star already lost); a star is lost for good when
// the score's ceiling falls below its threshold; at zero the meter freezes.

#include <array>
#include <vector>

namespace brightvale::levelgen {

struct MeterTuning {
  float timeA = 5;
  std::array<float, 4> stars{0, 25, 50, 75};
};

struct MeterResult {
  int stars = 3;
  float score = 100;
};

// `tripleTimes` ascending, seconds from the start of play; the level ends at `endTime`.
MeterResult RunStarMeter(const std::vector<double>& tripleTimes, double endTime, const MeterTuning& tuning);

}  // namespace brightvale::levelgen
