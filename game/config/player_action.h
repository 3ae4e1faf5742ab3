#pragma once
// One player action, one transaction.
//
// A purchase spends coins and grants an item; a claim pays coins, records stars and fills
// the chest. Written key by key, a failed or interrupted save could keep the spending and
// lose the grant. Inside RunPlayerAction every Config write is staged instead: reads see
// the staged values, so the action's steps compose as before, and at the end all of them
// go to the store in one commit. The mirrors (currCoin, currLevel, the star map, the
// sound flags), the change events and the backend hand-offs move only once that commit
// succeeded; a failed commit restores the mirrors, drops the events and hand-offs, and
// raises OnPlayerSaveFailed so the player is told. Actions nest: an inner one joins the
// outer. A Config write outside any action is an action of its own.

#include <functional>
#include <string>
#include <string_view>

#include "engine/base/event.h"
#include "engine/store/pref_store.h"

namespace brightvale {

struct PlayerSaveFailure {
  std::string action;  // what the player did, for the log
  std::string keys;    // the keys that were to be saved, comma separated
  bv::CommitResult result;
};

// True when the action's changes are stored (or it changed nothing). False: nothing it
// did is kept, in memory or on disk.
bool RunPlayerAction(std::string_view action, const std::function<void()>& body);

// True while an action is being staged.
bool InPlayerAction();

// Runs fn once the current action has committed (at once outside an action); dropped when
// the commit fails. Config uses it for its events and backend hand-offs; callers may use
// it for effects that must follow only a stored change.
void AfterPlayerCommit(std::function<void()> fn);

// A key Config does not own (backend bookkeeping, achievement flags), written and read
// the same way: staged inside an action, its own commit outside one. Without an attached
// store the write is dropped and reported false.
bool WritePlayerValue(std::string_view key, bv::PrefValue value);
const bv::PrefValue* ReadPlayerValue(std::string_view key);

// Raised once per failed commit, after memory was restored.
bv::Event<const PlayerSaveFailure&>& OnPlayerSaveFailed();

// The toast shown for a failed save.
inline constexpr const char* kSaveFailedToast = "Could not save. Try again.";

}  // namespace brightvale
