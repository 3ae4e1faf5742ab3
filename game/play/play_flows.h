#pragma once
// What the play screen asks of the screens and services around it: the pause, result,
// skip, purchase, coin-shop and rating popups, the backend's level target, rewarded
// advertisements and the banner. The controller calls only this, so tests record the
// calls; the play scene hands it the real popups (game/popups/in_play/popup_play_flows.h).
//
// The stand-ins (a bare controller, or until a screen exists) write one line per call.
// Their pause and purchase popups "close" at once, returning to play, so a scene never
// sticks in PAUSE or SHOP; their backend accepts every target at once and moves the
// stored current level as the backend does when it confirms one.

#include <functional>
#include <memory>
#include <string>

#include "game/config/config.h"

namespace bv {
class World;
}

namespace brightvale {

// What a popup may ask of the play screen it opens over. The play controller implements
// it; popups reach play only through this and PlayFlows. `instance` is the live play
// screen, if any.
class PlayControls {
 public:
  static inline PlayControls* instance = nullptr;

  virtual ~PlayControls() = default;

  virtual bv::World& PlayWorld() = 0;
  // Expires with the play screen, so a popup never calls into a freed one.
  virtual std::weak_ptr<const void> PlayLifeToken() const = 0;

  virtual void SetUnPause() = 0;
  virtual void SetReplayGame() = 0;
  virtual void SetRevive_Success() = 0;
  virtual void SetFreeItem_Success() = 0;
  virtual void SetUpdate_CountItem() = 0;
  virtual void SetRewardPpopup_Finished() = 0;
  virtual void SetSkipLevel(bool spendItem, std::function<void()> onRefused) = 0;
  virtual void OpenShopPopup() = 0;
  virtual void OpenRatePopup() = 0;
  virtual void OpenSkipLevelPopup() = 0;
  virtual void HideTut_HandGuide() = 0;
};

// A popup's hold on the play screen: reads as null once that screen is gone.
class PlayRef {
 public:
  PlayRef& operator=(PlayControls* p) {
    ptr_ = p;
    token_ = p ? p->PlayLifeToken() : std::weak_ptr<const void>{};
    return *this;
  }
  PlayControls* get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
  PlayControls* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  PlayControls* ptr_ = nullptr;
  std::weak_ptr<const void> token_;
};

class PlayFlows {
 public:
  virtual ~PlayFlows() = default;

  virtual void HideBanner() = 0;
  virtual void OpenPausePopup(PlayControls& play, int level) = 0;
  virtual void ShowWinPopup(PlayControls& play, int level, int stars) = 0;
  virtual void ShowLosePopup(PlayControls& play, int level, bool isRevive) = 0;
  virtual void OpenBuyItemPopup(PlayControls& play, Config::ITEMHELP_TYPE type) = 0;
  virtual void OpenShopPopup(PlayControls& play) = 0;
  virtual void OpenRatePopup() = 0;
  // Asks the backend to move the player's level to `level`; onDone (if any) hears whether
  // it was accepted, later or at once, on the main thread.
  virtual void TargetLevel(int level, std::function<void(bool accepted)> onDone) = 0;
  // Ends exactly once: onReward when the advertisement was watched to its end, else
  // onNotRewarded; neither runs once `owner` has expired.
  virtual void ShowRewardedAd(std::function<void()> onReward, std::function<void()> onNotRewarded,
                              std::weak_ptr<const void> owner) = 0;
  // The play screen's skip control. Without a skip popup: skip for a rewarded advertisement.
  virtual void OpenSkipPopup(PlayControls& play);
  // The spin wheel or the coin shop is on screen (the idle hint stays quiet then).
  virtual bool IsShopOrSpinOpen() const = 0;
  // A short floating message (a toast). Without a screen for it: one log line.
  virtual void ShowNotification(const std::string& text);
};

class StandInPlayFlows : public PlayFlows {
 public:
  void HideBanner() override;
  void OpenPausePopup(PlayControls& play, int level) override;
  void ShowWinPopup(PlayControls& play, int level, int stars) override;
  void ShowLosePopup(PlayControls& play, int level, bool isRevive) override;
  void OpenBuyItemPopup(PlayControls& play, Config::ITEMHELP_TYPE type) override;
  void OpenShopPopup(PlayControls& play) override;
  void OpenRatePopup() override;
  void TargetLevel(int level, std::function<void(bool accepted)> onDone) override;
  void ShowRewardedAd(std::function<void()> onReward, std::function<void()> onNotRewarded,
                      std::weak_ptr<const void> owner) override;
  bool IsShopOrSpinOpen() const override { return false; }
};

// Leaves the play scene for "Menu". A build without the menu scene plays the stored
// current level instead (one line in the log), so leaving never strands the player.
void LoadMenuScene(bv::World& world);

// Asks the backend to move the player's level to `level`; `onDone` says whether it took.
// With no backend client in the run the target is accepted at once and the stored current
// level moved to it, as a confirmation from the backend would.
void RequestTargetLevel(int level, const std::function<void(bool accepted)>& onDone);

}  // namespace brightvale
