#include "game/board/model/bot.h"

#include <algorithm>

#include "game/board/model/search_board.h"

namespace brightvale::model {

namespace {

// The position's worth for the bot (see the header); higher is better.
int Worth(SearchBoard& b) {
  if (b.won()) return 1 << 28;
  if (!b.capacityAllows()) return -(1 << 28);
  int ready = 0, clearable = 0;
  for (int k = 0; k < b.kindCount(); ++k) {
    const int c = b.barCount(k), f = b.freeCount(k);
    if (c > 0 && c + f >= 3) ++ready;
    if (c == 0 && f >= 3) ++clearable;
  }
  return -120 * b.barSize() + 60 * ready + 30 * clearable + 10 * std::min(b.freeTotal(), 40);
}

BotTap Choose(SearchBoard& b) {
  struct Best {
    int tile = -1, key1 = 0, key2 = 0;
    void offer(int t, int k1, int k2) {
      if (tile < 0 || k1 > key1 || (k1 == key1 && k2 > key2)) *this = {t, k1, k2};
    }
  };
  Best triple, pair, clear;
  const int room = kBarSize - 1 - b.barSize();
  b.freeSet().forEach([&](int t) {
    if (!b.legal(t)) return;
    const int k = b.kindOf(t), c = b.barCount(k), f = b.freeCount(k);
    int bonus = 0;
    const int freed = b.newlyFreed(t, bonus);
    if (c == 2)
      triple.offer(t, freed, bonus);
    else if (c == 1 && f >= 2)
      pair.offer(t, freed, bonus);
    else if (c == 0 && f >= 3 && room >= 2)
      clear.offer(t, freed, bonus);
  });
  if (triple.tile >= 0) return {triple.tile, true, true};
  if (pair.tile >= 0) return {pair.tile, true};
  if (clear.tile >= 0) return {clear.tile, true};

  Best any;
  b.freeSet().forEach([&](int t) {
    if (!b.legal(t)) return;
    int bonus = 0;
    const int freed = b.newlyFreed(t, bonus);
    b.apply(t);
    const int w = Worth(b);
    b.undo(t);
    any.offer(t, w, freed * 4 + bonus);
  });
  return {any.tile, false};
}

}  // namespace

BotTap ChooseTap(const PlayState& state) {
  if (state.over() || state.layout().size() > kMaxTiles) return {};
  SearchBoard b(state);
  return Choose(b);
}

BotRun PlayOut(const PlayState& from) {
  BotRun run;
  if (from.won()) {
    run.won = true;
    return run;
  }
  if (from.over() || from.layout().size() > kMaxTiles) return run;
  SearchBoard b(from);
  while (!b.won()) {
    const BotTap tap = Choose(b);
    if (tap.tile < 0) break;
    if (tap.triple) ++run.triples;
    BotTap t = tap;
    t.opens = b.barCount(b.kindOf(tap.tile)) == 0;
    b.apply(tap.tile);
    run.taps.push_back(t);
    if (b.barSize() >= kBarSize) break;
  }
  run.won = b.won();
  return run;
}

}  // namespace brightvale::model
