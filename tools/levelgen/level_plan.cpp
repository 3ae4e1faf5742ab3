#include "tools/levelgen/level_plan.h"

#include <algorithm>
#include <cmath>

namespace brightvale::levelgen {

const char* MoodName(Mood m) {
  switch (m) {
    case Mood::Tutorial:
      return "tutorial";
    case Mood::Easy:
      return "easy";
    case Mood::Normal:
      return "normal";
    case Mood::Hard:
      return "hard";
    case Mood::Boss:
      return "boss";
  }
  return "normal";
}

Mood MoodOf(int level) {
  if (level <= 4) return Mood::Tutorial;
  static constexpr Mood kCycle[10] = {Mood::Easy,   Mood::Normal, Mood::Normal, Mood::Hard, Mood::Easy,
                                      Mood::Normal, Mood::Hard,   Mood::Normal, Mood::Easy, Mood::Boss};
  return kCycle[(level - 1) % 10];
}

LevelPlan PlanFor(int level, int attempt) {
  LevelPlan p;
  p.level = level;
  p.attempt = attempt;
  p.mood = MoodOf(level);
  const double L = level;

  double tileScale = 1.0;
  int kindShift = 0, floorShift = 0;
  switch (p.mood) {
    case Mood::Tutorial:
      break;
    case Mood::Easy:
      tileScale = 0.75, kindShift = -2, floorShift = -1;
      break;
    case Mood::Normal:
      break;
    case Mood::Hard:
      tileScale = 1.1, kindShift = 1, floorShift = 1;
      break;
    case Mood::Boss:
      tileScale = 1.25, kindShift = 2, floorShift = 1;
      break;
  }
  // Curves that reach their end at level 1000 instead of levelling off half-way.
  const double t = std::max(0.0, L - 5);
  const auto rise = [t](double scale) { return (1 - std::exp(-t / scale)) / (1 - std::exp(-995 / scale)); };
  const double tiles = (24 + 200 * rise(400)) * tileScale;
  p.targetTiles = std::clamp(static_cast<int>(std::lround(tiles)), 9, 240);

  const int kinds = static_cast<int>(std::lround(6 + 14 * rise(350)));
  p.kinds = std::clamp(kinds + kindShift, 3, 20);

  const int floors = static_cast<int>(std::lround(2 + 6 * t / 995));
  p.floors = std::clamp(floors + floorShift, 1, 8);

  // A level that missed its targets comes back easier: fewer kinds first, then fewer floors
  // and a little fewer tiles.
  p.kinds = std::max(3, p.kinds - attempt);
  p.floors = std::max(1, p.floors - attempt / 2);
  p.targetTiles = std::max(9, p.targetTiles - 6 * (attempt / 2));
  return p;
}

double WinnableTarget(int level) { return level <= 20 ? 0.99 : 0.90; }

double BotWinTarget(int level) {
  // Linear over the set, so the last hundred levels are still harder than the ones before.
  const double p = std::clamp((level - 20) / 980.0, 0.0, 1.0);
  double t = 1.0;
  switch (MoodOf(level)) {
    case Mood::Tutorial:
      t = 1.0;
      break;
    case Mood::Easy:
      t = 0.99 - 0.07 * p;
      break;
    case Mood::Normal:
      t = 0.97 - 0.32 * p;
      break;
    case Mood::Hard:
      t = 0.93 - 0.45 * p;
      break;
    case Mood::Boss:
      t = 0.90 - 0.58 * p;
      break;
  }
  return level <= 20 ? std::max(t, 0.95) : t;
}

}  // namespace brightvale::levelgen
