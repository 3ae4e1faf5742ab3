#pragma once
// The scene "Play" in a headless world on the fixed clock: a fresh save, the shipped
// screens and presets, levels made in memory, and the popups and services
// replaced by a recorder, so each test sees exactly what the controller asked for.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/headless/headless_platform.h"
#include "game/board/game_level_manager.h"
#include "game/config/player_state.h"
#include "game/play/game_play_manager.h"
#include "game/play/play_flows.h"
#include "game/services/ad_manager.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "tests/game/game_rig.h"
#include "tests/game/level_json.h"

namespace brightvale::test {

// Every call the controller made out of the scene, as one line each ("pause 5", "buy UNDO").
class RecordingFlows : public PlayFlows {
 public:
  std::vector<std::string> calls;
  std::vector<double> times;  // game time of each call
  bool grantReward = false;   // rewarded advertisements are watched to the end
  bool shopOrSpinOpen = false;
  bv::World* world = nullptr;

  void HideBanner() override { Note("banner hidden"); }
  void OpenPausePopup(PlayControls&, int level) override { Note("pause " + std::to_string(level)); }
  void ShowWinPopup(PlayControls&, int level, int stars) override {
    Note("win " + std::to_string(level) + " stars " + std::to_string(stars));
  }
  void ShowLosePopup(PlayControls&, int level, bool isRevive) override {
    Note("lose " + std::to_string(level) + (isRevive ? " revived" : ""));
  }
  void OpenBuyItemPopup(PlayControls&, Config::ITEMHELP_TYPE type) override {
    Note("buy " + std::string(Config::Name(type)));
  }
  void OpenShopPopup(PlayControls&) override { Note("coin shop"); }
  void OpenRatePopup() override { Note("rate"); }
  void TargetLevel(int level, std::function<void(bool)> onDone) override {
    Note("target " + std::to_string(level));
    if (onDone) onDone(true);
  }
  void ShowRewardedAd(std::function<void()> onReward, std::function<void()> onNotRewarded,
                      std::weak_ptr<const void>) override {
    Note("rewarded ad");
    if (grantReward && onReward) onReward();
    if (!grantReward && onNotRewarded) onNotRewarded();
  }
  bool IsShopOrSpinOpen() const override { return shopOrSpinOpen; }
  void ShowNotification(const std::string& text) override { Note("notice " + text); }

  int Count(const std::string& call) const;
  double TimeOf(const std::string& call) const;  // -1 when never made

 private:
  void Note(std::string call);
};

using Floor = FloorSpec;
inline std::string LevelJson(const std::vector<Floor>& floors, const std::string& kinds) {
  return MakeLevelJson(floors, kinds);
}

class PlayRig : public GameWorld {
 public:
  static constexpr double kDt = 0.01;

  // Drawing is slow (software, sanitised): drawing rigs take a coarser step.
  explicit PlayRig(bv::Vec2 screen = {540, 960}, bool draw = false, double dt = kDt);
  ~PlayRig();

  std::shared_ptr<RecordingFlows> flows = std::make_shared<RecordingFlows>();
  bool standIns = false;  // the game's own stand-in popups instead of the recorder
  SoundManager* sound = nullptr;

  // Replaces the shipped layout of level n (before Load).
  void SetLevel(int n, const std::string& json);
  // Builds "Play" without running a frame (design-time fields may still be set).
  void LoadScene();
  // Loads "Play" and runs its first frame (the controller's start-up).
  void Load();
  // Runs until play has started and cover detection has settled.
  void UntilPlaying();

  GamePlayManager& Play() const;
  GameLevelManager* Board() const { return GameLevelManager::instance; }
  int Interstitials() const { return AdManager::Instance ? AdManager::Instance->interstitialRequests : 0; }

  // A small three-floor board that looks like a level, for screenshots.
  static std::string PictureLevel();

  // Taps through the input system, as a player would (TapUi for screens).
  void TapTile(const ItemTile* tile);
  // Taps a button and waits out its click animation, after which its action has run.
  void Click(const BBUIButton* button);
  void SetKind(ItemTile* tile, int kind);
  std::vector<int> Bar() const;
};

}  // namespace brightvale::test
