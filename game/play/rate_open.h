#pragma once
// How play scenes without the popup set open the rating popup without linking it: the
// menu sets `open` to OpenRatePopup when it is built.

#include <functional>

#include "engine/core/world.h"

namespace brightvale {

struct RateOpener {
  static inline std::function<void(bv::World&)> open;
};

}  // namespace brightvale
