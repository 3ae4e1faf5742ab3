#pragma once
// Pieces the menu's meta popups share (rewards, chest, spin wheel, settings, rating,
// consent): building a popup root from its layout, the reward entry cards and the glow.

#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/config/config.h"

namespace brightvale {

class RewardItem;

namespace meta_parts {

// The layout as an inactive popup on its own canvas, fitted to the screen; null (one log
// line) when the layout does not build.
bv::Object* BuildPopupRoot(bv::World& w, const char* file);

// The icon and its backing colour for a reward kind.
const char* IconFor(Config::SHOPITEM kind);
bv::Color BackFor(Config::SHOPITEM kind);

// Destroys the entries of the last opening and lays out one card per record, centred in a
// row inside `content`, in list order, each hidden until revealed.
std::vector<RewardItem*> MakeEntries(bv::World& w, bv::Object& content,
                                     const std::vector<ConfigItemShopData>& list);

// The glow turning -90 degrees a second for ever, each turn going on from the last.
void StartGlow(bv::Object* light);

}  // namespace meta_parts
}  // namespace brightvale
