#pragma once
// The play scene's flows with the real popups: win, lose and revive, pause, skip and the
// help-item purchase, each a screen layout (screens/popup_*.json) instantiated into the
// play screen, inactive until opened, bound by object name to its controller. The coin
// shop and the rating popup open through their own hooks; level targets go to the backend
// client (RequestTargetLevel) unless `targetLevel` is given.

#include <functional>
#include <memory>

#include "engine/core/world.h"
#include "engine/ui/ui_ref.h"
#include "game/play/play_flows.h"
#include "game/popups/common/popup_services.h"

namespace brightvale {

class BuyItemPopup;
class LosePopup2;
class PausePopup2;
class SkipLevelPopup;
class WinPopup2;

class PopupPlayFlows : public PlayFlows {
 public:
  bv::ui::Ref<WinPopup2> winPopup;
  bv::ui::Ref<LosePopup2> losePopup;
  bv::ui::Ref<PausePopup2> pausePopup;
  bv::ui::Ref<SkipLevelPopup> skipPopup;
  bv::ui::Ref<BuyItemPopup> buyItemPopup;
  // The backend's answer to a level target; empty: the accepting stand-in.
  std::function<void(int level, std::function<void(bool accepted)> onDone)> targetLevel;

  // The advertisements and toasts every popup uses (tests drive outcomes through it).
  void SetServices(PopupServices services);
  const PopupServices& Services() const { return services_; }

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
  void OpenSkipPopup(PlayControls& play) override;
  bool IsShopOrSpinOpen() const override { return false; }
  void ShowNotification(const std::string& text) override;

  // Diagnostics: how often the coin shop was asked for (a stand-in still).
  int shopRequests = 0;

 private:
  PopupServices services_;
  StandInPlayFlows standIn_;
};

// Instantiates the popups' layouts as the last children of `screen` (above everything
// on it), binds them and returns the flows. A layout that does not load logs one line and
// its popup falls back to the stand-in.
std::shared_ptr<PopupPlayFlows> BuildPlayPopups(bv::World& world, bv::Object& screen);

}  // namespace brightvale
