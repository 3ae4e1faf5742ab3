#include "game/prototype/win_pop_up.h"

#include "game/prototype/game_manager.h"

namespace brightvale::prototype {

void WinPopUp::Next() {
  if (GameManager::instance) GameManager::instance->NextLevel();
}

}  // namespace brightvale::prototype
