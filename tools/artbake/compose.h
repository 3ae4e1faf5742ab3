#pragma once
// Draws one region: its layers bottom to top into a transparent canvas of the region's size.

#include "tools/artbake/image.h"
#include "tools/artbake/manifest.h"
#include "tools/artbake/result.h"
#include "tools/artbake/ttf_font.h"

namespace bv::artbake {

Result<Image> composeRegion(const RegionSpec& region, const TtfFont& emoji);

}  // namespace bv::artbake
