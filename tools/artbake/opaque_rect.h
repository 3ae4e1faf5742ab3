#pragma once
// The largest axis-aligned rectangle of fully opaque pixels in a region, so the game can
// skip drawing what lies wholly under it (a tile face minus its rounded corners), and the
// bounds of what is not transparent, so it can skip drawing empty margins.

#include <optional>

#include "tools/artbake/image.h"

namespace bv::artbake {

// Shrunk by `margin` pixels on each side inside the region (a linear filter near the edge
// mixes in the transparent neighbours); nothing when the rectangle would cover under a quarter of the
// region, too little to hide anything.
std::optional<Rect> opaqueRect(const Image& image, int margin = 1);

// The part of a region that draws anything: the bounds of its texels with any alpha, grown
// by `margin` (a linear filter reaches that far out), within the region. Nothing when that
// is the whole region.
std::optional<Rect> contentRect(const Image& image, int margin = 1);

}  // namespace bv::artbake
