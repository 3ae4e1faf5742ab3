#pragma once
// The services Config's stored state runs on, and the program's way to open them.
//
// Config's operations are static, so they reach the store, the backend hand-off and the
// clock through one attachment made by the program (or a test) for as long as it runs.
// Attaching loads the mirrors at once (sound, music, coins, level, stars): an operation
// that rewrites a key from its mirror ("levelStar" from the star map) must never run on
// an unloaded mirror and wipe what is stored. Without an attachment reads give the
// defaults and writes are logged and dropped.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/pref_store.h"
#include "game/config/player_backend.h"
#include "game/config/player_clock.h"

namespace brightvale {

struct PlayerStateServices {
  bv::PrefStore* store = nullptr;
  PlayerBackend* backend = nullptr;
  const PlayerClock* clock = nullptr;  // null: the system clock
};

// None of the pointers is owned; they must outlive the attachment.
void attachPlayerState(const PlayerStateServices& services);
void detachPlayerState();
const PlayerStateServices& attachedPlayerState();
// Counts attachments, so per-store memory (bad values already reported) starts afresh
// even when a new store lands at a freed one's address.
unsigned playerStateGeneration();

// The program's player state: the store in the data folder, the offline backend and
// the system clock, attached while this object lives.
class PlayerState {
 public:
  explicit PlayerState(std::unique_ptr<bv::PrefStore> store);
  ~PlayerState();
  PlayerState(const PlayerState&) = delete;
  PlayerState& operator=(const PlayerState&) = delete;

  bv::PrefStore& store() { return *store_; }
  // The backend client takes over the hand-off when it starts; null returns to offline.
  void SetBackend(PlayerBackend* backend);

 private:
  std::unique_ptr<bv::PrefStore> store_;
  OfflinePlayerBackend offline_;
  SystemPlayerClock clock_;
};

struct PlayerStateOpenResult {
  std::unique_ptr<PlayerState> state;
  std::filesystem::path movedAside;  // a damaged save set aside (a fresh one was started)
  std::string error;                 // one line for the user; the program exits with code 1
  bool ok() const { return state != nullptr; }
};

// Opens (creating when needed) the store in dataDir and attaches it. A damaged save is set
// aside and a fresh one started (logged); an unwritable folder or a folder in use by
// another running copy is an error.
PlayerStateOpenResult openPlayerState(const std::filesystem::path& dataDir);

// The notice the player should see once the game shows toasts ("Your save could not be
// read; a copy was kept"); empty when none. Taking it clears it.
std::string TakePlayerStateNotice();

// One JSON object: every key of the player state with the value the game runs on (the
// stored one, or its default when absent or unreadable), and under "stored" every key and
// value on disk. Numbers as numbers, texts as strings (bytes that are not UTF-8 replaced).
std::string printPlayerState(const bv::PrefStore& store);

}  // namespace brightvale
