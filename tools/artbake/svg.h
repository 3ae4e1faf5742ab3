#pragma once
// Our SVG drawings rasterised by librsvg into a cairo context. A drawing can be recoloured by
// plain text substitution before parsing, so one button drawing serves every button colour
// and stays a valid SVG that opens in any editor.

#include <cairo.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/artbake/image.h"
#include "tools/artbake/result.h"

namespace bv::artbake {

using Recolour = std::vector<std::pair<std::string, std::string>>;  // from, to (e.g. "#5BC236")

// Draws the whole document scaled into `box` (aspect kept, centred, as SVG's default
// preserveAspectRatio does).
Status drawSvg(cairo_t* cr, const std::string& path, const Recolour& recolour, Rect box);

}  // namespace bv::artbake
