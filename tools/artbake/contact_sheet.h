#pragma once
// The review sheet (not loaded by the game): every region on mid-grey with its name, pivot and
// nine-slice guides, three screen mock-ups built only from atlas regions, and the twenty
// fruit pictures in greyscale, the way a colour-blind player meets them.

#include <string>
#include <vector>

#include "tools/artbake/atlas.h"
#include "tools/artbake/result.h"

namespace bv::artbake {

Status writeContactSheet(const std::vector<AtlasPage>& pages, const std::string& labelFontPath,
                         const std::string& path);

}  // namespace bv::artbake
