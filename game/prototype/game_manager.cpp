#include "game/prototype/game_manager.h"

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/config/player_state.h"
#include "game/ui/bb_ui_view.h"

namespace brightvale::prototype {

namespace {

constexpr double kWinPopUpDelay = 1;

bv::PrefStore* Prefs() { return attachedPlayerState().store; }

}  // namespace

void GameManager::Awake() {
  if (!instance) instance = this;
  currentLevel = ReadStoredLevel();
  if (!isTest) LoadLevel();
}

void GameManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

int GameManager::ReadStoredLevel() {
  const bv::PrefStore* store = Prefs();
  const bv::PrefValue* v = store ? store->find(kLevelKey) : nullptr;
  if (!v) return std::clamp(currentLevel, 1, std::max(1, maxLevel));
  const auto* n = std::get_if<int64_t>(v);
  if (n && *n >= 1 && *n <= maxLevel) return static_cast<int>(*n);
  const int fallback = n && *n > maxLevel ? LevelAfter(maxLevel) : 1;
  bv::log::warn("Prototype: stored '", kLevelKey, "' is ",
                n ? std::to_string(*n) : std::string("not a number"), ", outside 1..", maxLevel,
                "; playing level ", fallback);
  Store(fallback);
  return fallback;
}

void GameManager::Store(int value) {
  if (bv::PrefStore* store = Prefs()) store->setInt(kLevelKey, value);
}

int GameManager::LevelAfter(int current) {
  if (current + 1 <= maxLevel) return std::max(1, current + 1);
  return world().random().range(1, maxLevel);  // 1..maxLevel-1: never the last one again
}

void GameManager::LoadLevel() {
  if (level && !level->isDestroying()) world().destroy(*level);
  level = nullptr;
  std::vector<bv::Object*> detached;
  for (const auto& child : object().children())
    if (!child->isDestroying()) detached.push_back(child.get());
  for (bv::Object* child : detached) child->setParent(object().parent());

  bv::log::info("Current Level ", currentLevel);
  auto asset = world().resources().load<bv::Object>("Level/Level" + std::to_string(currentLevel));
  if (!asset && currentLevel != 1) {
    bv::log::error("Prototype: level ", currentLevel, " cannot be loaded; playing level 1");
    currentLevel = 1;
    asset = world().resources().load<bv::Object>("Level/Level1");
  }
  if (asset) {
    level = world().instantiate(*asset, &object());
    if (level) {
      level->transform().setLocalPosition({0, 0, 0});
      const bv::Vec3 s = level->transform().localScale(), m = transform().localScale();
      level->transform().setLocalScale({s.x * m.x, s.y * m.y, s.z * m.z});
    }
  } else {
    bv::log::error("Prototype: no level can be loaded; the board stays empty");
  }
  if (txtLevel) txtLevel->setText("Level " + std::to_string(currentLevel));
  nextLevel_ = 0;

  for (bv::Object* child : detached) {
    child->setParent(&object(), false);
    child->transform().setLocalPosition({0, 0, 0});
  }
}

void GameManager::WinPhase() {
  nextLevel_ = LevelAfter(currentLevel);
  Store(nextLevel_);
  startCoroutine(ShowWinPopUp());
}

bv::Routine GameManager::ShowWinPopUp() {
  co_await bv::WaitSeconds{kWinPopUpDelay};
  if (winPopUp) {
    winPopUp->setActive(true);
    if (auto* view = winPopUp->getComponentInChildren<BBUIView>()) view->ShowView();
  }
  if (level) world().destroy(*level);
  level = nullptr;
}

void GameManager::NextLevel() {
  currentLevel = nextLevel_ > 0 ? nextLevel_ : LevelAfter(currentLevel);
  Store(currentLevel);
  LoadLevel();
  if (winPopUp) winPopUp->setActive(false);
}

}  // namespace brightvale::prototype
