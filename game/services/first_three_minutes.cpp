#include "game/services/first_three_minutes.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/time/routine.h"
#include "game/config/player_state.h"

namespace brightvale {

void FirstThreeMinutes::Awake() {
  if (Instance && Instance != this) {
    world().destroy(object());
    return;
  }
  Instance = this;
}

void FirstThreeMinutes::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void FirstThreeMinutes::SetMenuButtons(bv::Object* shop, bv::Object* adsButton) {
  shop_ = {shop, shop ? shop->lifeToken() : std::weak_ptr<const void>{}};
  adsButton_ = {adsButton, adsButton ? adsButton->lifeToken() : std::weak_ptr<const void>{}};
  if (timerStarted) HideButtons();
}

bv::Object* FirstThreeMinutes::shop() const { return shop_.get(); }
bv::Object* FirstThreeMinutes::adsButton() const { return adsButton_.get(); }

void FirstThreeMinutes::HideButtons() {
  if (bv::Object* o = shop_.get()) o->setActive(false);
  if (bv::Object* o = adsButton_.get()) o->setActive(false);
}

void FirstThreeMinutes::Start() {
  if (Instance != this) return;
  bv::PrefStore* store = attachedPlayerState().store;
  const std::int64_t seen = store ? store->getInt(kKey).value_or(0) : 0;
  if (seen == 0) {
    HideButtons();
    timerStarted = true;
    if (!store) {
      bv::log::warn("FirstThreeMinutes: no player store; this launch counts as the first");
    } else if (!store->setInt(kKey, 1)) {
      bv::log::warn("FirstThreeMinutes: could not store ", kKey, "; the next launch may be ad-free again");
    }
  } else {
    timerStarted = false;
    isFinished = true;
  }
}

void FirstThreeMinutes::Update() {
  if (!timerStarted) return;
  // Summed in double: ten thousand float steps of 1/60 drift by frames.
  counted_ += world().clock().deltaTime();
  interval = static_cast<float>(counted_);
  if (timer <= counted_ + bv::kWaitEpsilon) {
    timerStarted = false;
    isFinished = true;
  }
}

}  // namespace brightvale
