#pragma once
// The game's side of the event trace (engine/base/trace.h): names for its states and the
// hooks that need no call site of their own (scene loaded, coins changed). Every other
// event is one emit call where it happens:
//   scene {name}            state {state}                 tile_tapped {tile, floor, kind}
//   tile_slotted {tile, slot, bar}   triple {kind, bar}   assist {kind: undo|suggest|shuffle|revive|skip}
//   stars {stars}           win {level, stars}            lose {level}
//   popup {name}            coins {coins}                 spin {slot}
//   ad {format: interstitial|rewarded, result: requested|shown|capped|not ready|skipped|
//       rewarded|not rewarded, by: the cap or the lesson that held an interstitial back}

#include <string_view>

#include "engine/base/trace.h"
#include "game/config/config.h"

namespace bv {
class World;
}

namespace brightvale {

std::string_view TraceName(Config::GAME_STATE state);

// Emits the play state; called right after each change of Config::gameState.
inline void TraceGameState() {
  if (bv::trace::on()) bv::trace::emit("state", {{"state", TraceName(Config::gameState)}});
}

// Scene loads of this world and coin changes go to the trace (when it is on). Once per
// world, before its first scene loads.
void InstallPlayTrace(bv::World& world);

}  // namespace brightvale
