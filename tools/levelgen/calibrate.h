#pragma once
// Measuring a level over random deals, dealt exactly as the board deals them.
//
// Per deal: the bot plays it; a bot win proves the deal winnable, otherwise the solver
// decides it within a node budget (unknown counts as not winnable, so the winnable share
// is a lower bound). Bot wins are timed by three human paces (PlayerPace): a first look
// at the fresh board, seconds per tap, more for a tap that starts a new picture in the
// bar or that needs thought (nothing obvious to take), and a pause whenever a picture
// shows up free on the board for the first time; a triple counts when its third tile
// lands, 0.3 s after the tap.
// The star meter is replayed on those timelines to set the level's tuning (StarTargets):
// the shortest grace timeA from 3 s at which the third-star mark can stand at 75 or more
// (else the grace with the highest mark), the highest marks that keep the targets, the
// third first. Losing a star caps the score below its mark, so a mark also shapes the
// stars below it: the three are checked together.

#include <array>
#include <cstdint>
#include <vector>

#include "game/board/model/bot.h"
#include "game/board/model/layout.h"
#include "tools/levelgen/level_plan.h"
#include "tools/levelgen/star_meter.h"

namespace brightvale::levelgen {

struct PlayerPace {
  const char* name;
  double firstLook;  // seconds over a fresh board before the first tap
  double tap;        // a tap on a picture the player is already collecting
  double search;     // added when the tap starts a new picture in the bar
  double newKind;    // added when a picture shows up free for the first time
  double think;      // added when no tap is obvious (no triple, pair or free three to take)
};
inline constexpr PlayerPace kGoodPace{"good", 2.0, 0.7, 0.6, 0.3, 0.8};
inline constexpr PlayerPace kAveragePace{"average", 4.0, 1.0, 1.0, 0.7, 1.5};
inline constexpr PlayerPace kRelaxedPace{"relaxed", 6.0, 1.5, 1.6, 1.2, 2.5};
inline constexpr std::array<PlayerPace, 3> kPaces{kRelaxedPace, kAveragePace, kGoodPace};
inline constexpr double kFlightSeconds = 0.3;

// What the tuning must give every level, over the deals the bot wins.
struct StarTargets {
  float minGrace = 3;
  double goodThree = 0.90;     // good players keep three stars
  double averageThree = 0.80;  // average players keep three stars (0.50 on hard and boss levels)
  double relaxedOne = 1.0;     // a relaxed player who wins always has one star
  double relaxedTwo = 0.50;    // and two on half the runs
};
StarTargets TargetsFor(Mood mood);

// The moments of a bot run at one pace: triple arrivals, and the end of play.
struct Timeline {
  std::vector<double> triples;
  double end = 0;
};
// `freshKinds[i]` is true when tap i brings a picture free on the board for the first time.
Timeline TimeRun(const model::BotRun& run, const std::vector<bool>& freshKinds, const PlayerPace& pace);
// Which taps of `run` from `start` make a picture free for the first time.
std::vector<bool> FreshKinds(const model::PlayState& start, const model::BotRun& run);

// The generator of deal `deal` of a level whose deals start from `levelDealSeed`.
uint64_t DealRngSeed(uint64_t levelDealSeed, int deal);

struct CalibrationOptions {
  int deals = 200;
  int64_t solverNodes = 100000;  // per deal the bot lost
  double winnableTarget = 0.90;  // stop as soon as it cannot be reached (0: never stop)
};

// Shares of bot wins with at least 1, 2 and 3 stars, per pace (kPaces order).
struct StarShares {
  std::array<std::array<double, 3>, 3> atLeast{};  // [pace][stars - 1]
  double share(const PlayerPace& pace, int stars) const;
};

struct LevelStats {
  int deals = 0;  // dealt so far (fewer than asked when stopped early)
  int botWins = 0;
  int winnable = 0;  // bot wins plus solver wins
  int unknown = 0;
  int unwinnable = 0;
  bool stoppedEarly = false;
  int64_t solverNodes = 0;
  double clearMedian = 0;    // average pace, bot wins, seconds
  double coveredShare = 0;   // tiles covered at the start
  double buriedKinds = 0;    // mean count of pictures with no free tile at the start
  MeterTuning tuning;        // the tuning chosen (or, for a file, the tuning it has)
  bool tuningFound = false;  // the tuning meets the star targets
  StarShares stars;

  double winnableShare() const { return deals ? static_cast<double>(winnable) / deals : 0; }
  double botWinRate() const { return deals ? static_cast<double>(botWins) / deals : 0; }
};

// Measures the level and chooses its tuning; with `fixed` the tuning is kept as given
// (tutorials, files measured as shipped) and only checked.
LevelStats Calibrate(const model::Layout& layout, const std::vector<int>& kinds, int level, uint64_t seed,
                     const CalibrationOptions& options, const MeterTuning* fixed = nullptr);

// Whether shares and tuning meet `targets`.
bool MeetsStarTargets(const StarShares& shares, const MeterTuning& tuning, const StarTargets& targets);

}  // namespace brightvale::levelgen
