#pragma once
// What each level should be like, before any shape is chosen: its mood in the rhythm, how
// many tiles, kinds and floors. Pure functions of the level number and the attempt (a
// regenerated level eases off with every attempt).
//
// Rhythm: levels 1-4 teach (tap, undo, suggest, shuffle); from level 5 a cycle of ten
// runs easy, normal, normal, hard, easy, normal, hard, normal, easy, boss, so a hard level
// is followed by relief and every tenth level is a peak.
// Curves (t = level - 5), each reaching its end at level 1000: tiles 24 to 224 along
// 1 - e^(-t/400), scaled by mood (x0.75 easy ... x1.25 boss, at most 240); kinds 6 to 20
// along 1 - e^(-t/350) (3 to 6 while teaching); floors 2 to 8 in a straight line, one
// fewer when easy, one more when hard.

#include <string>

namespace brightvale::levelgen {

enum class Mood { Tutorial, Easy, Normal, Hard, Boss };
const char* MoodName(Mood m);

struct LevelPlan {
  int level = 1;
  int attempt = 0;
  Mood mood = Mood::Normal;
  int targetTiles = 9;
  int kinds = 3;
  int floors = 1;
  double towerBias = 0;  // share of upper floors put straight on top (harder: fewer free tiles)
};

Mood MoodOf(int level);
LevelPlan PlanFor(int level, int attempt = 0);

// The winnable share a level must reach over random deals.
double WinnableTarget(int level);

// The bot's win rate the level should come close to: how hard it feels. Everything is
// gentle up to level 20; then easy levels stay above 0.9 while normal ones slide towards
// 0.65, hard ones towards 0.5 and peaks towards 0.32, in a straight line to level 1000.
double BotWinTarget(int level);

}  // namespace brightvale::levelgen
