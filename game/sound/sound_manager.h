#pragma once
// The long-lived effects player. Until audio lands it only remembers what was asked for,
// which is also what tests read.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace brightvale {

class SoundManager : public bv::Behaviour<SoundManager> {
 public:
  static inline SoundManager* instance = nullptr;

  void PlaySound_Click() { note("Click"); }
  void PlaySound_BlockClick() { note("BlockClick"); }
  void PlaySound_BlockMoveFinish() { note("BlockMoveFinish"); }
  void PlaySound_Cash() { note("Cash"); }
  void PlaySound_Clear() { note("Clear"); }
  void PlaySound_Voice() { note("Voice"); }
  void PlaySound_FreeBlock() { note("FreeBlock"); }
  void PlaySound_GameOver() { note("GameOver"); }
  void PlaySound_Gold() { note("Gold"); }
  void PlaySound_Horeo() { note("Horeo"); }
  void PlaySound_NoMoreMove() { note("NoMoreMove"); }
  void PlaySound_PhaoGiay() { note("PhaoGiay"); }
  void PlaySound_Popup() { note("Popup"); }
  void PlaySound_Wind() { note("Wind"); }
  void PlaySound_ShowBoard() { note("ShowBoard"); }
  void PlaySound_Win() { note("Win"); }
  void PlaySound_ShowView() { note("ShowView"); }
  void PlaySound_HideView() { note("HideView"); }
  void PlaySound_WinStarPop() { note("WinStarPop"); }
  void PlaySound_Notification() { note("Notification"); }
  void PlaySound_Reward() { note("Reward"); }
  void PlaySound_Spin() { note("Spin"); }

  // Every effect requested, with the game time it was requested at.
  struct Played {
    std::string name;
    double time;
  };
  const std::vector<Played>& history() const { return history_; }
  void clearHistory() { history_.clear(); }

 protected:
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

 private:
  void note(const char* name);
  std::vector<Played> history_;
};

// Plays an effect if the player exists (it is created by the first scene).
template <class F>
void PlaySound(F effect) {
  if (SoundManager::instance) (SoundManager::instance->*effect)();
}

}  // namespace brightvale
