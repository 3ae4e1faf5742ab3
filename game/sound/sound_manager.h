#pragma once
// The long-lived effects player (reached through `instance`). Every effect is a one-shot
// on the object's one audio source, so effects overlap and mix; each plays only while the
// player's sound setting (Config::isSound) is on, read at every call, so switching it
// counts from the very next effect. The sound volume option is put on the source with
// every effect, so it reaches the effects still sounding too. Clips are assigned by whoever builds the object
// (sound_players.h); an unassigned clip plays nothing.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

namespace brightvale {

class SoundManager : public bv::Behaviour<SoundManager> {
 public:
  using Clip = std::shared_ptr<const bv::AudioClip>;

  static inline SoundManager* instance = nullptr;

  // The source on the same object (created with the player if the object lacks one).
  bv::AudioSource* audioSound = nullptr;

  Clip click1, click2, click3;  // button clicks; only click2 is played
  Clip block_click, blockMoveFinish, blockCash, blockClear, voice, free_block, game_over, gold, horeo,
      no_more_move, phaogiay, sfx_popup, sfx_wind, showBoard, win, showView, hideView, winstarPop,
      notification, reward, spin;

  void PlaySound_Click() { play("Click", click2); }
  void PlaySound_BlockClick() { play("BlockClick", block_click); }
  void PlaySound_BlockMoveFinish() { play("BlockMoveFinish", blockMoveFinish); }
  void PlaySound_Cash() { play("Cash", blockCash); }
  void PlaySound_Clear() { play("Clear", blockClear); }
  void PlaySound_Voice() { play("Voice", voice); }
  void PlaySound_FreeBlock() { play("FreeBlock", free_block); }
  // The triple sound at a pitch (consecutive triples climb).
  void PlaySound_FreeBlockAt(float pitch) { play("FreeBlock", free_block, 1.0f, pitch); }
  // A tap that cannot take its tile (covered, or held by a tutorial): the click, low and soft.
  void PlaySound_Refused() { play("Refused", block_click, kRefusedVolume, kRefusedPitch); }
  void PlaySound_GameOver() { play("GameOver", game_over); }
  void PlaySound_Gold() { play("Gold", gold); }
  void PlaySound_Horeo() { play("Horeo", horeo); }
  void PlaySound_NoMoreMove() { play("NoMoreMove", no_more_move); }
  void PlaySound_PhaoGiay() { play("PhaoGiay", phaogiay); }
  void PlaySound_Popup() { play("Popup", sfx_popup); }
  void PlaySound_Wind() { play("Wind", sfx_wind); }
  void PlaySound_ShowBoard() { play("ShowBoard", showBoard); }
  void PlaySound_Win() { play("Win", win); }
  void PlaySound_ShowView() { play("ShowView", showView); }
  void PlaySound_HideView() { play("HideView", hideView); }
  void PlaySound_WinStarPop() { play("WinStarPop", winstarPop); }
  void PlaySound_Notification() { play("Notification", notification); }
  void PlaySound_Reward() { play("Reward", reward); }
  void PlaySound_Spin() { play("Spin", spin); }

  // Every effect requested (whether or not sound was on), with the game time of the
  // request: what the game asked for, which screen tests check without any audio.
  struct Played {
    std::string name;
    double time;
    float pitch = 1.0f;
  };
  const std::vector<Played>& history() const { return history_; }
  void clearHistory() { history_.clear(); }

  // A copy points at its own object's source.
  void remapReferences(const bv::CloneMap& map) override { audioSound = map.remap(audioSound); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static constexpr float kRefusedVolume = 0.4f, kRefusedPitch = 0.7f;
  void play(const char* name, const Clip& clip, float volume = 1.0f, float pitch = 1.0f);
  std::vector<Played> history_;
};

// Plays an effect if the player exists (it is created by the first scene).
template <class F>
void PlaySound(F effect) {
  if (SoundManager::instance) (SoundManager::instance->*effect)();
}

}  // namespace brightvale
