#include "game/menu/preload.h"

#include "engine/core/log.h"
#include "game/play/jump_skip_button_checker.h"
#include "game/popups/notification_popup.h"
#include "game/popups/shop_open.h"
#include "game/popups/shop_popup.h"
#include "game/services/ad_manager.h"
#include "game/sound/sound_players.h"

namespace brightvale {

namespace {

template <class T>
void CreateSurvivor(bv::World& w, const char* name) {
  bv::Object& o = w.createObject(name);
  o.addComponent<T>();
  w.surviveLoads(o);
}

}  // namespace

void CreateLongLivedServices(bv::World& w) {
  if (!SoundManager::instance) CreateSoundManager(w);
  if (!MusicManager::instance) CreateMusicManager(w);
  if (!AdManager::Instance) CreateSurvivor<AdManager>(w, "AdManager");
  if (!NotificationPopup::instance) CreateSurvivor<NotificationPopup>(w, "NotificationPopup");
  JumpSkipButtonChecker::Ensure(w);
  if (!ShopOpener::open) ShopOpener::open = [](bv::World& world) { OpenShopPopup(world); };
}

void PreLoadScenManager::Start() {
  // Diagnostics stay out of a player's run; warnings and errors still show.
  if (bv::log::minLevel() < bv::LogLevel::Warning) bv::log::setMinLevel(bv::LogLevel::Warning);
  world().scenes().load("LoadScene");
}

}  // namespace brightvale
