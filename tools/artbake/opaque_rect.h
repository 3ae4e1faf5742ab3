#pragma once
// The largest axis-aligned rectangle of fully opaque pixels in a region, so the game can
// skip drawing what lies wholly under it (a tile face minus its rounded corners).

#include <optional>

#include "tools/artbake/image.h"

namespace bv::artbake {

// Shrunk by `margin` pixels on each side inside the region (a linear filter near the edge
// mixes in the transparent neighbours); nothing when the rectangle would cover under a quarter of the
// region, too little to hide anything.
std::optional<Rect> opaqueRect(const Image& image, int margin = 1);

}  // namespace bv::artbake
