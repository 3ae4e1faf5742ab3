#pragma once
// game/backend/coin_mirror.h: the coins ("CN") kept in step between the player state and
// the backend, owned by PlayfabManager.
//
// The backend is the authority, but a local change is never lost or counted twice,
// whatever the network does. The mirror keeps
//   unsent    local changes not yet sent (a coalesced sum),
//   in flight the one transfer waiting for its answer (the owner's inUse),
//   uncertain a transfer failed without telling whether the backend applied it.
// A local change adds to unsent; a transfer sends all of unsent at once, when logged in,
// after a first balance read, with nothing in flight and nothing uncertain. A balance
// read with nothing in flight sets local := balance + unsent (the authority plus what it
// has not seen yet). After a failed transfer the local value is the truth: the next read
// sets unsent := local - balance, which covers the transfer whether it was applied or not.
// A read that crosses a transfer (in flight when the read went out, or sent before its
// answer came) is ignored: it may predate the transfer. Only the coin answer clears
// inUse. "Local coins are ahead" is kept in the player store, so a change made just
// before the program ends is sent in the next run instead of being overwritten. A
// currency whose changes the backend refused (CurrencyFallback) is read, never pushed,
// and a read then overwrites nothing local.

#include <cstdint>
#include <optional>

namespace brightvale {

class PlayfabManager;

class CoinMirror {
 public:
  explicit CoinMirror(PlayfabManager& owner) : owner_(owner) {}

  // The last run's stored marker: changes it may not have sent make the local value decide.
  void ReadStored();
  // A new account starts from this device's coins: the first read sends what it lacks.
  void StartFromLocal() { uncertain_ = true; }
  void Read();
  void Add(int amount);
  void Subtract(int amount);
  // Inside the player action that changes coins: the marker commits with the change.
  void Changing();

  bool NeedsRead() const { return !base_ || uncertain_; }
  int64_t Unsent() const { return unsent_; }
  bool Uncertain() const { return uncertain_; }
  bool Settled() const;

 private:
  void apply(int balance);
  void send();
  void markAhead();

  PlayfabManager& owner_;
  std::optional<int> base_;
  int64_t unsent_ = 0;
  uint64_t epoch_ = 1;  // transfers sent so far, plus one (0 marks a crossing read)
  bool uncertain_ = false;
  int storedAhead_ = -1;
};

}  // namespace brightvale
