#include "game/config/player_backend.h"

#include <algorithm>
#include <climits>

#include "game/config/player_action.h"
#include "game/config/player_state.h"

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

namespace {
constexpr const char* kDeviceIdKey = "deviceId";
}  // namespace

int StoredCoinsAhead() {
  const bv::PrefStore* store = attachedPlayerState().store;
  const std::optional<int64_t> v = store ? store->getInt(kCoinsAheadStoreKey) : std::nullopt;
  return v ? static_cast<int>(*v) : 0;
}

bool WriteCoinsAhead(int ahead) { return WritePlayerValue(kCoinsAheadStoreKey, int64_t{ahead}); }

int StoredLevelAhead() {
  const bv::PrefStore* store = attachedPlayerState().store;
  const std::optional<int64_t> v = store ? store->getInt(kLevelAheadStoreKey) : std::nullopt;
  return v ? static_cast<int>(std::clamp<int64_t>(*v, 0, Config::MAX_LEVEL + 1)) : 0;
}

bool WriteLevelAhead(int level) { return WritePlayerValue(kLevelAheadStoreKey, int64_t{level}); }

bool ItemsAhead() {
  const bv::PrefValue* v = ReadPlayerValue(kItemsAheadStoreKey);
  return v && *v == bv::PrefValue(int64_t{1});
}

bool WriteItemsAhead(bool ahead) { return WritePlayerValue(kItemsAheadStoreKey, int64_t{ahead ? 1 : 0}); }

bool StoreBackendItemCounts(int undo, int shuffle, int hint, int skip) {
  // Straight into the store, as one step: Config's setter would push the record back.
  using HT = Config::ITEMHELP_TYPE;
  return RunPlayerAction("backend item counts", [&] {
    WritePlayerValue(Config::Name(HT::UNDO), int64_t{undo});
    WritePlayerValue(Config::Name(HT::SHUFFLE), int64_t{shuffle});
    WritePlayerValue(Config::Name(HT::SUGGEST), int64_t{hint});
    WritePlayerValue(Config::Name(HT::SKIP), int64_t{skip});
  });
}

std::optional<std::string> StoredDeviceId() {
  const bv::PrefStore* store = attachedPlayerState().store;
  if (!store) return std::nullopt;
  if (auto v = store->getString(kDeviceIdKey)) return std::string(*v);
  return std::nullopt;
}

bool HasStoredDeviceId() {
  const bv::PrefStore* store = attachedPlayerState().store;
  return store && store->has(kDeviceIdKey);
}

void StoreDeviceId(const std::string& id) {
  if (bv::PrefStore* store = attachedPlayerState().store) store->setString(kDeviceIdKey, id);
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
