#pragma once
// GameManager: runs the prototype scene. It plays the level stored under "CURREN_LEVEL"
// (1 at first), shows the win popup 1 s after the board empties and loads the next level
// into itself when the popup's button is pressed.
//
// The stored and loaded level always lies in 1..maxLevel. After the last level the next
// one is drawn from 1..maxLevel-1; the draw happens when the level is won, so the value
// stored then is the level the popup's button loads (and a restart in between as well).
// A stored value above maxLevel (an older save) is treated the same way; anything else
// unusable starts at level 1. Either is logged once and written back.

#include <string>

#include "engine/core/component.h"

namespace bv::ui {
class Text;
}

namespace brightvale::prototype {

inline constexpr const char* kLevelKey = "CURREN_LEVEL";

class GameManager : public bv::Behaviour<GameManager> {
 public:
  static inline GameManager* instance = nullptr;

  bv::Object* winPopUp = nullptr;
  bool isTest = false;  // the scene brings its own level
  int currentLevel = 1;
  int maxLevel = 20;
  bv::Object* level = nullptr;
  bv::ui::Text* txtLevel = nullptr;  // "Level N" above the board, when the screen has one

  void LoadLevel();
  void WinPhase();
  void NextLevel();

  // The level after `current`: the next one, or after the last a random earlier one.
  int LevelAfter(int current);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bv::Routine ShowWinPopUp();
  void Store(int value);
  int ReadStoredLevel();

  int nextLevel_ = 0;  // chosen when the level was won; 0: not yet
};

}  // namespace brightvale::prototype
