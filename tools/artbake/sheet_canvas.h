#pragma once
// Drawing helpers for the contact sheet and its mock-ups: atlas regions by name (plain, at their
// pivot, tinted, nine-sliced the way the renderer will) and outlined captions.

#include <cairo.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/artbake/atlas.h"
#include "tools/artbake/cairo_image.h"
#include "tools/artbake/result.h"
#include "tools/artbake/ttf_font.h"

namespace bv::artbake {

struct Colour {
  double r, g, b, a = 1.0;
};

inline constexpr Colour kWhite{1, 1, 1};
inline constexpr Colour kInk{0.2, 0.14, 0.1};

enum class Align { Left, Centre };

// Captions in one font, one font object per size. (x, y) is the left or centre of the text's
// middle line.
class Typesetter {
 public:
  explicit Typesetter(std::string path) : path_(std::move(path)) {}

  Status draw(cairo_t* cr, const std::string& text, int size, double x, double y, Colour colour,
              Align align = Align::Left, double outline = 0.0, Colour outlineColour = {0.18, 0.12, 0.08});

 private:
  Result<const TtfFont*> fontFor(int size);

  std::string path_;
  std::map<int, std::unique_ptr<TtfFont>> fonts_;
};

class Sprites {
 public:
  explicit Sprites(const std::vector<AtlasPage>& pages);

  bool has(const std::string& name) const { return entries_.count(name) != 0; }
  const BakedRegion* region(const std::string& name) const;

  // Stretched plainly to the rectangle.
  void draw(cairo_t* cr, const std::string& name, double x, double y, double w, double h,
            double alpha = 1.0) const;
  // Natural size times `scale`, with the region's pivot at (px, py).
  void drawAtPivot(cairo_t* cr, const std::string& name, double px, double py, double scale = 1.0) const;
  // The region's alpha as a mask for a flat colour, the way white regions are tinted.
  void tint(cairo_t* cr, const std::string& name, double x, double y, double w, double h, Colour c) const;
  void nineSlice(cairo_t* cr, const std::string& name, double x, double y, double w, double h) const;

 private:
  struct Entry {
    const BakedRegion* region;
    CairoSurface surface;
  };
  const Entry* find(const std::string& name) const;

  std::map<std::string, Entry> entries_;
};

}  // namespace bv::artbake
