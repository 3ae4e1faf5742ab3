#pragma once
// The actions of the player-action kill test, alternating a claim (coins, a level's stars,
// the chest, the next level) and a purchase (coins for an undo), and what the store holds
// after the first n of them. The child derives n from the store, so rounds continue where
// the last one was killed.

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/config/config.h"
#include "game/config/player_action.h"

namespace brightvale::test {

inline constexpr int kClaimCoins = 150;
inline constexpr int kUndoPrice = 100;

inline bool RunKillAction(uint64_t index) {
  if (index % 2 == 0)
    return RunPlayerAction("claim", [index] {
      Config::SetCoin(Config::currCoin + kClaimCoins, false);
      Config::SetLevelStar(static_cast<int>(index / 2) + 1, 1 + static_cast<int>(index / 2 % 3));
      Config::SetChestCountStar(Config::GetChestCountStar() + 1);
      Config::SetCurrLevel(Config::currLevel + 1, false);
    });
  return RunPlayerAction("purchase", [] {
    Config::SetCoin(Config::currCoin - kUndoPrice, false);
    Config::BuySucces_ItemShop({Config::SHOPITEM::UNDO, 1, kUndoPrice});
  });
}

struct KillState {
  int64_t coin, undo, level, chest, results;
  bool operator==(const KillState&) const = default;
};

// A fresh install: 100 coins, 3 undos, level 1.
inline KillState ExpectedAfter(uint64_t n) {
  const int64_t claims = static_cast<int64_t>((n + 1) / 2), purchases = static_cast<int64_t>(n / 2);
  return {100 + kClaimCoins * claims - kUndoPrice * purchases, 3 + purchases, 1 + claims,
          std::min<int64_t>(claims, Config::CHEST_STAR_MAX), claims};
}

inline KillState ReadKillState() {
  Config::GetLevelStar();
  Config::GetCurrLevel();
  return {Config::GetCoin(), Config::GetCount_ItemHelp(Config::ITEMHELP_TYPE::UNDO), Config::currLevel,
          Config::GetChestCountStar(), static_cast<int64_t>(Config::currDic_LevelStars.size())};
}

// Actions done so far, from what is stored.
inline uint64_t DoneSoFar(const KillState& s) { return static_cast<uint64_t>((s.level - 1) + (s.undo - 3)); }

}  // namespace brightvale::test
