#include "game/sound/sound_manager.h"

#include "engine/core/world.h"

namespace brightvale {

void SoundManager::note(const char* name) {
  const double t = object().world() ? world().clock().time() : 0.0;
  history_.push_back({name, t});
  if (history_.size() > 256) history_.erase(history_.begin());
}

}  // namespace brightvale
