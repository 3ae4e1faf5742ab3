#include "game/backend/coin_mirror.h"

#include <algorithm>
#include <climits>

#include "engine/base/log.h"
#include "game/backend/playfab_manager.h"
#include "game/config/config.h"
#include "game/config/player_action.h"
#include "game/config/player_backend.h"

namespace brightvale {

namespace {
constexpr const char* kUpdated = "<color=$FFFFFF>(Playfab) User Data Updated</color>";
}  // namespace

bool CoinMirror::Settled() const { return base_ && !owner_.inUse && !uncertain_ && unsent_ == 0; }

void CoinMirror::ReadStored() {
  storedAhead_ = StoredCoinsAhead();
  if (storedAhead_ == 1) uncertain_ = true;
}

void CoinMirror::Read() {
  if (!owner_.IsClientLoggedIn()) return;
  // A read is only as new as the transfers it could have seen: one that crossed a
  // transfer (in flight when it went out, or sent since) may predate it.
  const uint64_t epoch = owner_.inUse ? 0 : epoch_;
  owner_.readBalance("CN", [this, epoch](int balance) {
    owner_.playerCoins = balance;
    if (epoch != 0 && epoch == epoch_ && !owner_.inUse) apply(balance);
    bv::log::info("<color=$FFFFFF>(Playfab) Succesfully Retrieved Virtual Currencies!</color>");
  });
}

void CoinMirror::apply(int balance) {
  owner_.playerCoins = balance;
  // A read after a failed transfer is no recovery: the resend after it waits longer each time.
  if (!uncertain_) owner_.resyncDelay_ = 0;
  if (!owner_.pushes("CN")) {
    base_ = balance;  // read, never pushed: the local coins stay as they are
    return;
  }
  if (uncertain_) {
    // Whether the failed transfer counted or not, the local value is what the backend lacks.
    unsent_ = int64_t{Config::GetCoin()} - balance;
    uncertain_ = false;
  } else {
    const int64_t next = std::clamp<int64_t>(int64_t{balance} + unsent_, 0, INT_MAX);
    unsent_ = next - balance;  // a balance below zero is lifted back by the next transfer
    Config::SetCoin(static_cast<int>(next), true);
  }
  base_ = balance;
  markAhead();
  send();
}

void CoinMirror::Add(int amount) {
  if (amount <= 0) return;
  unsent_ += amount;
  markAhead();
  send();
}

void CoinMirror::Subtract(int amount) {
  if (amount <= 0) return;
  unsent_ -= amount;
  markAhead();
  send();
}

void CoinMirror::Changing() {
  if (storedAhead_ == 1) return;
  if (WriteCoinsAhead(1)) AfterPlayerCommit([this] { storedAhead_ = 1; });
}

void CoinMirror::send() {
  if (!owner_.IsClientLoggedIn() || owner_.inUse || !base_ || uncertain_ || unsent_ == 0 ||
      !owner_.pushes("CN"))
    return;
  const int d = static_cast<int>(std::clamp<int64_t>(unsent_, -INT_MAX, INT_MAX));
  unsent_ -= d;
  owner_.inUse = true;
  ++epoch_;
  auto done = [this](const BackendResult<int>& r) {
    owner_.inUse = false;
    if (!r.ok()) {
      uncertain_ = true;
      owner_.OnError(r.error);
      markAhead();
      owner_.scheduleResync();
      return;
    }
    bv::log::info(kUpdated);
    owner_.resyncDelay_ = 0;
    base_ = *r.value;
    owner_.playerCoins = *r.value;
    markAhead();
    Read();
  };
  if (d > 0)
    owner_.backend_->AddUserVirtualCurrency("CN", d, std::move(done));
  else
    owner_.backend_->SubtractUserVirtualCurrency("CN", -d, std::move(done));
}

void CoinMirror::markAhead() {
  const int ahead = (uncertain_ || unsent_ != 0 || owner_.inUse) ? 1 : 0;
  if (ahead == storedAhead_) return;
  if (WriteCoinsAhead(ahead)) AfterPlayerCommit([this, ahead] { storedAhead_ = ahead; });
}

}  // namespace brightvale
