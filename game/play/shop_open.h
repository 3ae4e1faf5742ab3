#pragma once
// How screens outside the menu open the coin shop without linking it: the menu's
// services set `open` to the shop's OpenShopPopup when the game starts.

#include <functional>

#include "engine/core/world.h"

namespace brightvale {

struct ShopOpener {
  static inline std::function<void(bv::World&)> open;
};

}  // namespace brightvale
