#include "tools/artbake/sheet_canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bv::artbake {

Status Typesetter::draw(cairo_t* cr, const std::string& text, int size, double x, double y, Colour colour,
                        Align align, double outline, Colour outlineColour) {
  Result<const TtfFont*> font = fontFor(size);
  if (!font) return font.error();
  const auto byte = [](double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  Result<Image> img = (*font)->text(text, Rgba{byte(colour.r), byte(colour.g), byte(colour.b), 255});
  if (!img) return img.error();
  CairoSurface face = toSurface(*img);
  const double left = align == Align::Centre ? x - img->width() / 2.0 : x;
  const double top = y - img->height() / 2.0;
  if (outline > 0) {
    // A ring of offset copies makes a round outline without a stroker; the slight downward
    // bias reads as a drop shadow.
    for (int i = 0; i < 16; ++i) {
      const double a = i * std::numbers::pi / 8;
      cairo_set_source_rgba(cr, outlineColour.r, outlineColour.g, outlineColour.b, outlineColour.a);
      cairo_mask_surface(cr, face.get(), left + outline * std::cos(a),
                         top + outline * std::sin(a) + outline * 0.35);
    }
  }
  cairo_set_source_surface(cr, face.get(), left, top);
  cairo_paint_with_alpha(cr, colour.a);
  return Done{};
}

Result<const TtfFont*> Typesetter::fontFor(int size) {
  auto it = fonts_.find(size);
  if (it == fonts_.end()) {
    Result<TtfFont> opened = TtfFont::open(path_, size);
    if (!opened) return opened.error();
    it = fonts_.emplace(size, std::make_unique<TtfFont>(std::move(opened.value()))).first;
  }
  return static_cast<const TtfFont*>(it->second.get());
}

Sprites::Sprites(const std::vector<AtlasPage>& pages) {
  for (const AtlasPage& page : pages) {
    for (const BakedRegion& r : page.regions) entries_.emplace(r.def->name, Entry{&r, toSurface(r.image)});
  }
}

const Sprites::Entry* Sprites::find(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

const BakedRegion* Sprites::region(const std::string& name) const {
  const Entry* e = find(name);
  return e ? e->region : nullptr;
}

void Sprites::draw(cairo_t* cr, const std::string& name, double x, double y, double w, double h,
                   double alpha) const {
  const Entry* e = find(name);
  if (!e) return;
  const Image& img = e->region->image;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, w / img.width(), h / img.height());
  cairo_set_source_surface(cr, e->surface.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, 0, 0, img.width(), img.height());
  cairo_clip(cr);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

void Sprites::drawAtPivot(cairo_t* cr, const std::string& name, double px, double py, double scale) const {
  const BakedRegion* r = region(name);
  if (!r) return;
  const double w = r->image.width() * scale, h = r->image.height() * scale;
  draw(cr, name, px - r->def->pivot[0] * w, py - (1.0 - r->def->pivot[1]) * h, w, h);
}

void Sprites::tint(cairo_t* cr, const std::string& name, double x, double y, double w, double h,
                   Colour c) const {
  const Entry* e = find(name);
  if (!e) return;
  const Image& img = e->region->image;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, w / img.width(), h / img.height());
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
  cairo_pattern_t* mask = cairo_pattern_create_for_surface(e->surface.get());
  cairo_pattern_set_extend(mask, CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, 0, 0, img.width(), img.height());
  cairo_clip(cr);
  cairo_mask(cr, mask);
  cairo_pattern_destroy(mask);
  cairo_restore(cr);
}

void Sprites::nineSlice(cairo_t* cr, const std::string& name, double x, double y, double w, double h) const {
  const Entry* e = find(name);
  if (!e) return;
  const BakedRegion& r = *e->region;
  const double sw = r.image.width(), sh = r.image.height();
  const double l = r.def->border[0], t = r.def->border[1], rr = r.def->border[2], b = r.def->border[3];
  // Corners shrink together when the target is smaller than the two insets.
  const double kx = std::min(1.0, w / std::max(1.0, l + rr)), ky = std::min(1.0, h / std::max(1.0, t + b));
  const double src[2][4] = {{0, l, sw - rr, sw}, {0, t, sh - b, sh}};
  const double dst[2][4] = {{x, x + l * kx, x + w - rr * kx, x + w}, {y, y + t * ky, y + h - b * ky, y + h}};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const double s0x = src[0][col], s1x = src[0][col + 1], s0y = src[1][row], s1y = src[1][row + 1];
      const double d0x = dst[0][col], d1x = dst[0][col + 1], d0y = dst[1][row], d1y = dst[1][row + 1];
      if (s1x <= s0x || s1y <= s0y || d1x <= d0x || d1y <= d0y) continue;
      cairo_save(cr);
      // Hard clip edges: neighbouring cells then meet on the same pixel boundary instead of
      // both half-covering it, which would show as a faint seam.
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
      cairo_rectangle(cr, d0x, d0y, d1x - d0x, d1y - d0y);
      cairo_clip(cr);
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
      cairo_translate(cr, d0x, d0y);
      cairo_scale(cr, (d1x - d0x) / (s1x - s0x), (d1y - d0y) / (s1y - s0y));
      cairo_set_source_surface(cr, e->surface.get(), -s0x, -s0y);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  }
}

}  // namespace bv::artbake
