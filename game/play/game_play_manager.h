#pragma once
// The play scene's controller, in its first form: it owns the play state and hears the
// board's start, win and loss. The help buttons, popups, tutorials and idle hint join it
// with the play scene.

#include "engine/core/component.h"
#include "game/config/config.h"

namespace brightvale {

class StarGroup;

class GamePlayManager : public bv::Behaviour<GamePlayManager> {
 public:
  static inline GamePlayManager* instance = nullptr;

  int level = 1;
  bool isPlayTest = false;
  StarGroup* starGroup = nullptr;

  void SetStartPlayingGame();
  void SetGameWin();
  void SetGameLose();
  void ShowTut2() {}
  void HideTut_HandGuide() {}
  void HideTut1();
  void SetSuggestSuccess() { ++suggestsUsed; }
  int suggestsUsed = 0;

  int winCount = 0;
  int loseCount = 0;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace brightvale
