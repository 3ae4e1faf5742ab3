#include "game/config/player_backend.h"

#include <climits>

#include "game/config/player_action.h"

namespace brightvale {

void PlayerBackend::CoinsChanging() {
  const bv::PrefValue* v = ReadPlayerValue(kCoinsAheadStoreKey);
  if (!v || *v != bv::PrefValue(int64_t{1})) WritePlayerValue(kCoinsAheadStoreKey, int64_t{1});
}

void PlayerBackend::ItemsChanging() {
  const bv::PrefValue* v = ReadPlayerValue(kItemsAheadStoreKey);
  if (!v || *v != bv::PrefValue(int64_t{1})) WritePlayerValue(kItemsAheadStoreKey, int64_t{1});
}

void PlayerBackend::LevelChanging(int level) {
  const bv::PrefValue* v = ReadPlayerValue(kLevelAheadStoreKey);
  const int64_t* ahead = v ? std::get_if<int64_t>(v) : nullptr;
  if (!ahead || *ahead < level) WritePlayerValue(kLevelAheadStoreKey, int64_t{level});
}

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
