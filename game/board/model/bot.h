#pragma once
// A quick player for bulk estimates and the play scene's autoplay: greedy with a short
// look-ahead, no backtracking.
//
// Order of preference: a tile that completes a triple; a second tile of a kind whose third
// is free too; the first of three free tiles of a new kind while the bar has room for all
// three; otherwise every allowed tap is tried and the position after it scored: lost by
// the bar-capacity bound is worst, then fewer bar places used, kinds in the bar that free
// tiles can complete, kinds that free tiles can clear, more free tiles. Ties go to the
// tile that uncovers more, then to the lowest index, so a run is deterministic.

#include <cstdint>
#include <vector>

#include "game/board/model/play_state.h"

namespace brightvale::model {

struct BotTap {
  int tile = -1;
  bool obvious = false;  // a triple, a ready pair or a free clear: no searching of the board
  bool triple = false;   // the tap completes a triple
  bool opens = false;    // the tap brings a kind into an empty bar place (none of it there yet)
};

// The tap the bot takes in this position; tile -1 when no tap is allowed.
BotTap ChooseTap(const PlayState& state);

struct BotRun {
  bool won = false;
  std::vector<BotTap> taps;
  int triples = 0;
};

// Plays from `from` until the game is over or no tap is allowed.
BotRun PlayOut(const PlayState& from);

}  // namespace brightvale::model
