#include "game/config/player_backend.h"

#include <climits>

namespace brightvale {

void OfflinePlayerBackend::AddAllTimeItemCount(Config::ITEMHELP_TYPE type, int amount) {
  int* counter = nullptr;
  switch (type) {
    case Config::ITEMHELP_TYPE::UNDO:
      counter = &details_.allTimeUndoCount;
      break;
    case Config::ITEMHELP_TYPE::SUGGEST:
      counter = &details_.allTimeHintCount;
      break;
    case Config::ITEMHELP_TYPE::SHUFFLE:
      counter = &details_.allTimeShuffleCount;
      break;
    case Config::ITEMHELP_TYPE::SKIP:
      counter = &details_.allTimeSkipLevelCount;
      break;
  }
  if (!counter || amount <= 0) return;
  *counter = amount > INT_MAX - *counter ? INT_MAX : *counter + amount;
}

}  // namespace brightvale
