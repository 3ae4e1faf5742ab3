#include "engine/core/scene_manager.h"

#include "engine/base/log.h"
#include "engine/core/world.h"

namespace bv {

void SceneManager::add(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

bool SceneManager::has(std::string_view name) const { return builders_.count(std::string(name)) != 0; }

bool SceneManager::load(std::string_view name) {
  if (!has(name)) {
    log::error("Scene not found: ", name);
    return false;
  }
  pending_ = std::string(name);
  if (!world_.inFrame() && !loading_) applyPending();
  return true;
}

void SceneManager::applyPending() {
  if (loading_) return;
  loading_ = true;
  while (!pending_.empty()) {
    std::string name = std::move(pending_);
    pending_.clear();
    loadNow(name);  // a builder may request another load; it is carried out next
  }
  loading_ = false;
}

void SceneManager::loadNow(const std::string& name) {
  world_.destroyAllNow(false);
  ++world_.currentSceneId_;
  active_ = name;
  log::debug("Scene loaded: ", name);
  builders_[name](world_);
  for (auto& h : loaded_) h(name);
}

}  // namespace bv
