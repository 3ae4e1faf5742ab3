#pragma once
// Whoever plays the board: the board reports its moments (first tap, a match, win, loss,
// the tutorial steps) through this and knows nothing above it. The play controller is the
// one player; it sets `instance` while it lives. Without one the board plays on its own.

namespace brightvale {

class BoardPlayer {
 public:
  static inline BoardPlayer* instance = nullptr;

  virtual ~BoardPlayer() = default;

  // The level being played, and whether it is a layout test run (floors drawn apart).
  virtual int PlayedLevel() const = 0;
  virtual bool IsPlayTest() const = 0;

  virtual void SetStartPlayingGame() = 0;
  virtual void SetSuggestSuccess() = 0;
  virtual void SetGameWin() = 0;
  virtual void SetGameLose() = 0;
  // A triple vanished: the star meter moves on.
  virtual void AddMatchScore() = 0;
  virtual void HideTut1() = 0;
  virtual void ShowTut2() = 0;
  virtual void HideTut_HandGuide() = 0;
};

}  // namespace brightvale
