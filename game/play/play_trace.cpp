#include "game/play/play_trace.h"

#include <optional>

#include "engine/core/world.h"

namespace brightvale {

std::string_view TraceName(Config::GAME_STATE state) {
  using S = Config::GAME_STATE;
  switch (state) {
    case S::START:
      return "START";
    case S::PLAYING:
      return "PLAYING";
    case S::SHOP:
      return "SHOP";
    case S::PAUSE:
      return "PAUSE";
    case S::END:
      return "END";
    case S::WIN:
      return "WIN";
    case S::LOSE:
      return "LOSE";
    case S::REWARD:
      return "REWARD";
  }
  return "UNKNOWN";
}

void InstallPlayTrace(bv::World& world) {
  world.scenes().onLoaded([](const std::string& name) { bv::trace::emit("scene", {{"name", name}}); });
  // The coin event is process-wide: one subscription serves every world, renewed here in
  // case a reset of the player state cleared it.
  static int coinHandler = 0;
  if (coinHandler) Config::OnChangeCoin.remove(coinHandler);
  // One line per change: a write of the same total (the backend confirming it) is no news.
  static std::optional<int> lastCoins;
  lastCoins.reset();
  coinHandler = Config::OnChangeCoin.add([](int coins) {
    if (lastCoins == coins) return;
    lastCoins = coins;
    bv::trace::emit("coins", {{"coins", coins}});
  });
}

}  // namespace brightvale
