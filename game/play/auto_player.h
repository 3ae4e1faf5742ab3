#pragma once
// The bot player behind --autoplay: it plays the play scene's level through the same tap
// path a person uses (pointer events at the screen position of a tile or a button), for
// tests, level calibration and soak runs. Never shown to players.
//
// Each tap: wait until play runs (PLAYING) and tapInterval has passed since the last tap;
// on the first tutorial tap its tiles, on the suggest or shuffle tutorial press that
// button; otherwise model the board (board_snapshot.h) and take the model bot's choice. A
// chosen tile that is not yet touchable on the live board (its uncovering is 0.1 s behind)
// is waited for, for at most staleAfter, then any touchable tile is taken instead.
// The end: WIN or LOSE gives the result once; no result after giveUpAfter seconds of real
// (unscaled) time, or no board at all, is an error: a paused game must not hang the run.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace brightvale {

class BBUIButton;
class ItemTile;

struct AutoplayResult {
  bool ok = false;  // false: an error stopped the run (see error)
  bool won = false;
  int level = 0;
  int stars = 0;
  std::string error;

  // "result: win level=N stars=S", "result: lose level=N" or "result: error level=N <why>".
  std::string Line() const;
};

class AutoPlayer : public bv::Behaviour<AutoPlayer> {
 public:
  double tapInterval = 0.3;   // game seconds between two taps of the bot
  double staleAfter = 1.0;    // how long a chosen tile may stay untouchable
  double giveUpAfter = 1800;  // real seconds without a result
  std::function<void(const AutoplayResult&)> onResult;

  int taps() const { return taps_; }
  bool finished() const { return finished_; }

 protected:
  void Update() override;

 private:
  void Finish(const AutoplayResult& result);
  bool TapTutorial();
  ItemTile* ChooseTile();
  void TapWorld(const ItemTile& tile);
  void TapButton(const BBUIButton& button);

  double started_ = -1;
  double lastTap_ = -1e9;
  double chosenSince_ = 0;
  const ItemTile* chosen_ = nullptr;
  int taps_ = 0;
  bool finished_ = false;
};

// Adds the bot on an object that survives scene loads; it plays whichever play scene runs.
AutoPlayer& InstallAutoplay(bv::World& world, std::function<void(const AutoplayResult&)> onResult);

}  // namespace brightvale
