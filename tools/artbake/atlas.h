#pragma once
// Atlas pages: packing baked regions, padding them with extruded edges, and writing each page
// as NAME.page plus NAME.json (format in tools/artbake/README.md).

#include <string>
#include <vector>

#include "tools/artbake/image.h"
#include "tools/artbake/manifest.h"
#include "tools/artbake/result.h"

namespace bv::artbake {

// Every region gets this many pixels of its own edge copied outwards on all four sides, so a
// linear filter at the region's border samples the region, never a neighbour.
inline constexpr int kPadding = 2;

struct BakedRegion {
  const RegionSpec* def = nullptr;
  Image image;
  Rect rect;  // where it sits on its page, set by buildPage
};

struct AtlasPage {
  std::string name;
  Image image;
  std::vector<BakedRegion> regions;
};

Result<AtlasPage> buildPage(const PageSpec& page, std::vector<BakedRegion> regions);

// Writes NAME.page and NAME.json into `folder`.
Status writePage(const AtlasPage& page, const Manifest& manifest, const std::string& folder);

}  // namespace bv::artbake
