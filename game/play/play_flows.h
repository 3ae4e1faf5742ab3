#pragma once
// What the play screen asks of the screens and services around it: the pause, result,
// purchase, coin-shop and rating popups, the backend's level target, rewarded
// advertisements and the banner. The controller calls only this, so tests record the
// calls and the popups take over from the stand-ins one at a time.
//
// The stand-ins (until those screens exist) write one line per call. The pause and
// purchase popups "close" at once, returning to play, so the scene never sticks in PAUSE
// or SHOP; a win or a loss opens a plain result panel that goes on or restarts, so a
// level can be played end to end.

#include <functional>
#include <memory>

#include "engine/ui/ui_ref.h"
#include "game/config/config.h"
#include "game/ui/object_link.h"

namespace bv::ui {
class Image;
class Text;
}  // namespace bv::ui

namespace brightvale {

class BBUIButton;
class GamePlayManager;

class PlayFlows {
 public:
  virtual ~PlayFlows() = default;

  virtual void HideBanner() = 0;
  virtual void OpenPausePopup(GamePlayManager& play, int level) = 0;
  virtual void ShowWinPopup(GamePlayManager& play, int level, int stars) = 0;
  virtual void ShowLosePopup(GamePlayManager& play, int level, bool isRevive) = 0;
  virtual void OpenBuyItemPopup(GamePlayManager& play, Config::ITEMHELP_TYPE type) = 0;
  virtual void OpenShopPopup(GamePlayManager& play) = 0;
  virtual void OpenRatePopup() = 0;
  virtual void TargetLevel(int level) = 0;
  // onReward runs only once a rewarded advertisement has been watched to its end.
  virtual void ShowRewardedAd(std::function<void()> onReward) = 0;
  // The spin wheel or the coin shop is on screen (the idle hint stays quiet then).
  virtual bool IsShopOrSpinOpen() const = 0;
};

class StandInPlayFlows : public PlayFlows {
 public:
  // The plain result panel, all optional.
  ObjectLink resultPanel;
  bv::ui::Ref<bv::ui::Text> resultTitle, resultMessage, resultButtonLabel;
  bv::ui::Ref<bv::ui::Image> resultStars[3];
  bv::ui::Ref<BBUIButton> resultButton;

  // Binds the panel's button; the flows must be owned by `self` for as long as it lives.
  static void BindResultButton(const std::shared_ptr<StandInPlayFlows>& self);

  void HideBanner() override;
  void OpenPausePopup(GamePlayManager& play, int level) override;
  void ShowWinPopup(GamePlayManager& play, int level, int stars) override;
  void ShowLosePopup(GamePlayManager& play, int level, bool isRevive) override;
  void OpenBuyItemPopup(GamePlayManager& play, Config::ITEMHELP_TYPE type) override;
  void OpenShopPopup(GamePlayManager& play) override;
  void OpenRatePopup() override;
  void TargetLevel(int level) override;
  void ShowRewardedAd(std::function<void()> onReward) override;
  bool IsShopOrSpinOpen() const override { return false; }

 private:
  void ShowResult(const char* title, const char* message, int stars, const char* button,
                  std::function<void()> action);
  std::function<void()> onResult_;
};

}  // namespace brightvale
