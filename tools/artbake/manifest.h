#pragma once
// The art manifest (assets/art/manifest.json): which regions exist, their size, pivot and
// nine-slice border, the page they go on and how each is drawn, as a stack of layers.
//
//   { "scale": 2, "pixelsPerUnit": 180,
//     "pages":  [ { "name": "main", "width": 2048 }, ... ],
//     "styles": { "fruit": { "size": [256, 256], "pivot": [0.5, 0.539], "box": [42, 32, 172, 172] } },
//     "regions": [
//       { "name": "Sprite/fruits/1", "style": "fruit", "emoji": "1F34E" },
//       { "name": "UI/button_blue", "size": [216, 164], "border": [72, 72, 72, 84],
//         "svg": "ui/button.svg", "recolour": { "#5BC236": "#2F9BEA" } },
//       { "name": "Icon/music_off", "size": [128, 128],
//         "layers": [ { "emoji": "1F3B5" }, { "svg": "icons/off_slash.svg" } ] } ] }
//
// A style is a set of defaults a region copies before its own keys. Layer keys: exactly one of
// "svg" (path relative to the manifest), "emoji" (hex code point) or "fill" ("#RRGGBB" or
// "#RRGGBBAA"); optional "box" [x, y, w, h] in region pixels (default: the region's "box", else
// the whole region), "recolour", "rotate" (degrees clockwise) about "origin" [x, y] (default: the
// box centre), "opacity". Region-level layer keys are shorthand for a one-layer stack.

#include <array>
#include <string>
#include <vector>

#include "tools/artbake/image.h"
#include "tools/artbake/result.h"
#include "tools/artbake/svg.h"

namespace bv::artbake {

struct Layer {
  enum class Kind { Svg, Emoji, Fill };
  Kind kind = Kind::Fill;
  std::string svgPath;  // resolved against the manifest's folder
  Recolour recolour;
  char32_t codepoint = 0;
  Rgba fill{255, 255, 255, 255};
  Rect box;
  double rotateDegrees = 0.0;
  std::array<double, 2> origin{0.0, 0.0};
  double opacity = 1.0;
};

struct RegionSpec {
  std::string name;
  std::string page;
  int width = 0;
  int height = 0;
  std::array<double, 2> pivot{0.5, 0.5};  // from the bottom-left corner, in [0, 1]
  std::array<int, 4> border{0, 0, 0, 0};  // nine-slice insets: left, top, right, bottom
  std::vector<Layer> layers;
};

struct PageSpec {
  std::string name;
  int width = 2048;
};

struct Manifest {
  double scale = 2.0;
  double pixelsPerUnit = 0.0;
  std::vector<PageSpec> pages;
  std::vector<RegionSpec> regions;
};

Result<Manifest> loadManifest(const std::string& path);

}  // namespace bv::artbake
