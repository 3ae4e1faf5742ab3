#include "game/popups/in_play/popup_play_flows.h"

#include "engine/base/log.h"
#include "engine/ui/layout_loader.h"
#include "game/play/play_flows.h"
#include "game/popups/common/notification_popup.h"
#include "game/popups/common/rate_popup.h"
#include "game/popups/in_play/buy_item_popup.h"
#include "game/popups/in_play/lose_popup.h"
#include "game/popups/in_play/pause_popup.h"
#include "game/popups/in_play/skip_level_popup.h"
#include "game/popups/in_play/win_popup.h"

namespace brightvale {

namespace {

template <class T>
T* Instantiate(bv::World& w, bv::Object& screen, const char* path) {
  bv::Object* root = bv::ui::instantiateLayout(w, path, &screen);
  if (!root) {
    bv::log::error("Play: ", path, " did not build; that popup falls back to a stand-in");
    return nullptr;
  }
  root->setActive(false);
  T& popup = root->addComponent<T>();
  popup.Bind();
  return &popup;
}

}  // namespace

void PopupPlayFlows::SetServices(PopupServices services) {
  services_ = std::move(services);
  if (winPopup) winPopup->services = services_;
  if (losePopup) losePopup->services = services_;
  if (pausePopup) pausePopup->services = services_;
  if (skipPopup) skipPopup->services = services_;
  if (buyItemPopup) buyItemPopup->services = services_;
}

void PopupPlayFlows::HideBanner() { standIn_.HideBanner(); }

void PopupPlayFlows::OpenPausePopup(PlayControls& play, int level) {
  if (pausePopup)
    pausePopup->OpenPausePopup(play, level);
  else
    standIn_.OpenPausePopup(play, level);
}

void PopupPlayFlows::ShowWinPopup(PlayControls& play, int level, int stars) {
  if (winPopup)
    winPopup->ShowWinPopup(level, stars);
  else
    standIn_.ShowWinPopup(play, level, stars);
}

void PopupPlayFlows::ShowLosePopup(PlayControls& play, int level, bool isRevive) {
  if (losePopup)
    losePopup->ShowLosePopup(play, level, isRevive);
  else
    standIn_.ShowLosePopup(play, level, isRevive);
}

void PopupPlayFlows::OpenBuyItemPopup(PlayControls& play, Config::ITEMHELP_TYPE type) {
  if (buyItemPopup)
    buyItemPopup->OpenBuyItemPopup(play, type);
  else
    standIn_.OpenBuyItemPopup(play, type);
}

void PopupPlayFlows::OpenSkipPopup(PlayControls& play) {
  if (skipPopup)
    skipPopup->Open(play);
  else
    PlayFlows::OpenSkipPopup(play);
}

void PopupPlayFlows::OpenShopPopup(PlayControls& play) {
  ++shopRequests;
  standIn_.OpenShopPopup(play);
}

void PopupPlayFlows::ShowNotification(const std::string& text) {
  if (NotificationPopup::instance)
    NotificationPopup::instance->AddNotification(text);
  else
    PlayFlows::ShowNotification(text);
}

void PopupPlayFlows::OpenRatePopup() {
  if (PlayControls::instance)
    brightvale::OpenRatePopup(PlayControls::instance->PlayWorld());
  else
    standIn_.OpenRatePopup();
}

void PopupPlayFlows::TargetLevel(int level, std::function<void(bool accepted)> onDone) {
  if (targetLevel)
    targetLevel(level, std::move(onDone));
  else
    RequestTargetLevel(level, onDone);
}

void PopupPlayFlows::ShowRewardedAd(std::function<void()> onReward, std::function<void()> onNotRewarded,
                                    std::weak_ptr<const void> owner) {
  services_.ShowRewardedAd(std::move(onReward), std::move(onNotRewarded), owner);
}

std::shared_ptr<PopupPlayFlows> BuildPlayPopups(bv::World& w, bv::Object& screen) {
  auto flows = std::make_shared<PopupPlayFlows>();
  // Order is drawing order: the purchase popup may open over the skip popup, never under.
  flows->pausePopup = Instantiate<PausePopup2>(w, screen, "screens/popup_pause");
  flows->skipPopup = Instantiate<SkipLevelPopup>(w, screen, "screens/popup_skip");
  flows->buyItemPopup = Instantiate<BuyItemPopup>(w, screen, "screens/popup_buy_item");
  flows->losePopup = Instantiate<LosePopup2>(w, screen, "screens/popup_lose");
  flows->winPopup = Instantiate<WinPopup2>(w, screen, "screens/popup_win");
  return flows;
}

}  // namespace brightvale
