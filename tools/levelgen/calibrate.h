#pragma once
// Measuring a level over random deals, dealt exactly as the board deals them.
//
// Per deal: the bot plays it; a bot win proves the deal winnable, otherwise the solver
// decides it within a node budget (unknown counts as not winnable, so the winnable share
// is a lower bound). Bot wins are timed with a player model:
//   a tap that finishes a pair or a triple (the player knows which picture to look for)
//   takes 0.9 s of looking and tapping; one that brings in a new kind needs a look over
//   the board, 1.8 s; a triple counts when its third tile lands, 0.3 s after the tap;
//   three paces scale this: good x1, average x1.5, slow x2.2.
// The star meter is replayed on those timelines to set the level's tuning: the smallest
// grace timeA (1 to 20 s, half-second steps) at which thresholds "0,s1,s2,s3" exist with
//   three stars for 80% of good runs (s3 75 to 95: the highest such, so they need good play),
//   two stars for half the average runs (s2 35 to 60),
//   one star for 99% of average and 90% of slow runs (s1 5 to 25: one star is almost always
//   reached);
// then the highest thresholds, s3 first. Losing a star caps the score below its threshold,
// so a threshold also shapes the stars below it: the three are chosen together.

#include <array>
#include <cstdint>
#include <vector>

#include "game/board/model/bot.h"
#include "game/board/model/layout.h"
#include "tools/levelgen/star_meter.h"

namespace brightvale::levelgen {

struct Pace {
  double knownTap, searchTap;
};
inline constexpr Pace kGoodPace{0.9, 1.8};
inline constexpr double kAveragePace = 1.5, kSlowPace = 2.2;  // multiples of the good pace
inline constexpr double kFlightSeconds = 0.3;

// Times of the triples (arrivals) of a bot run at `pace` x `scale`; `end` gets the time of
// the last arrival.
std::vector<double> TripleTimes(const model::BotRun& run, Pace pace, double scale, double* end);

// The generator of deal `deal` of a level whose deals start from `levelDealSeed`.
uint64_t DealRngSeed(uint64_t levelDealSeed, int deal);

struct CalibrationOptions {
  int deals = 200;
  int64_t solverNodes = 100000;  // per deal the bot lost
  double winnableTarget = 0.90;  // stop as soon as it cannot be reached (0: never stop)
};

struct LevelStats {
  int deals = 0;  // dealt so far (fewer than asked when stopped early)
  int botWins = 0;
  int winnable = 0;  // bot wins plus solver wins
  int unknown = 0;
  int unwinnable = 0;
  bool stoppedEarly = false;
  int64_t solverNodes = 0;
  double clearMean = 0, clearMedian = 0, clearP90 = 0;  // good pace, bot wins, seconds
  MeterTuning tuning;
  double threeStarsGood = 0, threeStarsAverage = 0, twoStarsAverage = 0, oneStarAverage = 0, oneStarSlow = 0;

  double winnableShare() const { return deals ? static_cast<double>(winnable) / deals : 0; }
  double botWinRate() const { return deals ? static_cast<double>(botWins) / deals : 0; }
};

LevelStats Calibrate(const model::Layout& layout, const std::vector<int>& kinds, int level, uint64_t seed,
                     const CalibrationOptions& options);

}  // namespace brightvale::levelgen
