#include "game/prototype/world_button.h"

#include "engine/core/tweens.h"
#include "game/sound/sound_manager.h"

namespace brightvale::prototype {

void WorldButton::OnTapClick(const bv::PointerInfo&) {
  if (SoundManager::instance) SoundManager::instance->PlaySound_Click();
  bv::tw::kill(object(), true);
  bv::tw::punchScale(object(), {0.12f, 0.12f, 0}, 0.25, 6);
  onClick.invoke();
}

}  // namespace brightvale::prototype
