#include "game/play/play_flows.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/play/game_play_manager.h"
#include "game/play/jump_skip_button_checker.h"
#include "game/popups/shop_open.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"

namespace brightvale {

void StandInPlayFlows::BindResultButton(const std::shared_ptr<StandInPlayFlows>& self) {
  if (!self || !self->resultButton) return;
  std::weak_ptr<StandInPlayFlows> weak = self;
  self->resultButton->UseOnPointerClick = true;
  self->resultButton->OnPointerClickCallBack_Completed.add([weak] {
    auto flows = weak.lock();
    if (!flows || !flows->onResult_) return;
    auto action = std::move(flows->onResult_);
    flows->onResult_ = nullptr;
    action();
  });
}

void StandInPlayFlows::HideBanner() { bv::log::debug("Banner: no advertisement service yet"); }

void StandInPlayFlows::OpenPausePopup(GamePlayManager& play, int level) {
  bv::log::info("Pause popup for level ", level, ": not in the game yet, play goes on");
  play.SetUnPause();
}

void StandInPlayFlows::OpenBuyItemPopup(GamePlayManager& play, Config::ITEMHELP_TYPE type) {
  bv::log::info("Purchase popup for ", Config::Name(type), ": not in the game yet, play goes on");
  play.SetUnPause();
}

void StandInPlayFlows::OpenShopPopup(GamePlayManager& play) {
  if (ShopOpener::open) ShopOpener::open(play.world());
}

void StandInPlayFlows::OpenRatePopup() { bv::log::info("Rating popup: not in the game yet"); }

void StandInPlayFlows::TargetLevel(int level) {
  bv::log::debug("Backend target level ", level, ": no backend yet");
}

void StandInPlayFlows::ShowRewardedAd(std::function<void()>) {
  bv::log::info("Rewarded advertisement: no advertisement service yet, nothing is granted");
}

void StandInPlayFlows::ShowWinPopup(GamePlayManager& play, int level, int stars) {
  bv::log::info("Win popup for level ", level, " (", stars,
                " stars): a plain result panel until the popups land");
  bv::World* w = &play.world();
  ShowResult("Level complete!", ("Level " + std::to_string(level) + " cleared").c_str(), stars, "Next", [w] {
    // Straight on to the next level, as the win popup's "next" will do through the menu.
    if (w->scenes().has("Menu")) {
      JumpSkipButtonChecker::Ensure(*w).isUsed = true;
      w->scenes().load("Menu");
      return;
    }
    Config::isSelectLevel = true;
    w->scenes().load("Play");
  });
}

void StandInPlayFlows::ShowLosePopup(GamePlayManager& play, int level, bool isRevive) {
  bv::log::info("Lose popup for level ", level, isRevive ? " (revived before)" : "",
                ": a plain result panel until the popups land");
  GamePlayManager* p = &play;
  std::weak_ptr<const void> alive = play.lifeToken();
  ShowResult("Out of room", "The bar is full. Try again!", -1, "Retry", [p, alive] {
    if (!alive.expired()) p->SetReplayGame();
  });
}

void StandInPlayFlows::ShowResult(const char* title, const char* message, int stars, const char* button,
                                  std::function<void()> action) {
  onResult_ = std::move(action);
  if (!resultPanel) return;
  if (resultTitle) resultTitle->setText(title);
  if (resultMessage) resultMessage->setText(message);
  if (resultButtonLabel) resultButtonLabel->setText(button);
  for (int i = 0; i < 3; ++i) {
    bv::ui::Image* star = resultStars[i].get();
    if (!star) continue;
    star->object().setActive(stars >= 0);
    star->setSprite(i < stars ? "Icon/star" : "Icon/star_empty");
  }
  if (resultButton) resultButton->Interactable(true);
  PlaySound(&SoundManager::PlaySound_Popup);
  if (BBUIView* view = resultPanel->getComponent<BBUIView>())
    view->ShowView();
  else
    resultPanel->setActive(true);
}

}  // namespace brightvale
