#pragma once
// Where the player state hands its changes of coins, stars and help items: the backend
// client implements this. Values that came from the backend are written with isPlayfab
// set (Config::SetCoin, SetCurrLevel) and never reach this interface, so nothing echoes
// back. Calls are requests: they never undo or delay the local change, which stays the
// truth until the backend next overwrites it.

#include <optional>
#include <string>

#include "game/config/config.h"

namespace brightvale {

class PlayerBackend {
 public:
  virtual ~PlayerBackend() = default;
  virtual void AddCoins(int amount) = 0;
  virtual void SubstractCoins(int amount) = 0;
  virtual void AddStars(int stars) = 0;
  // Adds to the profile's all-time counter of the item (undo, hint, shuffle, skip-level).
  virtual void AddAllTimeItemCount(Config::ITEMHELP_TYPE type, int amount) = 0;
  // Sends the profile record with its all-time counters.
  virtual void UpdatePlayerData() = 0;

  // Called inside the action that changes coins or raises the level locally, before its
  // commit, so the markers saying "ahead of the backend" commit with the change. A run
  // without the backend (started straight into play, say) marks them too: the next run's
  // first backend read must not take back what it never saw.
  virtual void CoinsChanging();
  virtual void LevelChanging(int level);
  virtual void ItemsChanging();
};

// Stored markers of local changes the backend has not confirmed.
inline constexpr const char* kCoinsAheadStoreKey = "backend_coinsAhead";
inline constexpr const char* kItemsAheadStoreKey = "backend_itemsAhead";
// The highest level won but not yet confirmed (0: none).
inline constexpr const char* kLevelAheadStoreKey = "backend_levelAhead";

// The backend client's stored bookkeeping; the client never names a key itself. Writes
// join the current player action, so a marker commits with the value it guards (outside
// an action each is its own commit); false when nothing was stored. The Stored* reads see
// what is committed, for a client starting up.
int StoredCoinsAhead();  // 1: local coins the backend may lack
bool WriteCoinsAhead(int ahead);
// Within 0..MAX_LEVEL+1; kept so a quit right after a win cannot let the next run's
// first read take the level back.
int StoredLevelAhead();
bool WriteLevelAhead(int level);
bool ItemsAhead();
bool WriteItemsAhead(bool ahead);
// The help-item counts the backend holds, as one action and without handing them back.
bool StoreBackendItemCounts(int undo, int shuffle, int hint, int skip);
// The custom id of the backend login, kept for the device's whole life.
std::optional<std::string> StoredDeviceId();
bool HasStoredDeviceId();
void StoreDeviceId(const std::string& id);

// The game without a backend: the profile's counters are kept for the run, nothing is
// sent anywhere.
class OfflinePlayerBackend final : public PlayerBackend {
 public:
  struct PlayerDetails {
    int allTimeUndoCount = 0;
    int allTimeHintCount = 0;
    int allTimeShuffleCount = 0;
    int allTimeSkipLevelCount = 0;
  };

  void AddCoins(int) override {}
  void SubstractCoins(int) override {}
  void AddStars(int) override {}
  void AddAllTimeItemCount(Config::ITEMHELP_TYPE type, int amount) override;
  void UpdatePlayerData() override {}

  const PlayerDetails& playerDetails() const { return details_; }

 private:
  PlayerDetails details_;
};

}  // namespace brightvale
