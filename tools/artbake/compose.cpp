#include "tools/artbake/compose.h"

#include <cmath>
#include <numbers>

#include "tools/artbake/cairo_image.h"
#include "tools/artbake/resample.h"
#include "tools/artbake/svg.h"

namespace bv::artbake {
namespace {

void applyRotation(cairo_t* cr, const Layer& layer) {
  if (layer.rotateDegrees == 0.0) return;
  cairo_translate(cr, layer.origin[0], layer.origin[1]);
  cairo_rotate(cr, layer.rotateDegrees * std::numbers::pi / 180.0);
  cairo_translate(cr, -layer.origin[0], -layer.origin[1]);
}

Status drawEmoji(cairo_t* cr, const Layer& layer, const TtfFont& font) {
  Result<Glyph> glyph = font.glyph(layer.codepoint);
  if (!glyph) return glyph.error();
  // Our own filter does the scaling; cairo only places the result, so the quality of the
  // picture does not depend on cairo's pattern filter.
  const Image fitted = fitInside(glyph->image, layer.box.w, layer.box.h, glyph->premultiplied);
  CairoSurface surface = toSurface(fitted);
  const int x = layer.box.x + (layer.box.w - fitted.width()) / 2;
  const int y = layer.box.y + (layer.box.h - fitted.height()) / 2;
  cairo_save(cr);
  applyRotation(cr, layer);
  cairo_set_source_surface(cr, surface.get(), x, y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint_with_alpha(cr, layer.opacity);
  cairo_restore(cr);
  return Done{};
}

Status drawSvgLayer(cairo_t* cr, const Layer& layer) {
  cairo_save(cr);
  applyRotation(cr, layer);
  if (layer.opacity < 1.0) cairo_push_group(cr);
  Status drawn = drawSvg(cr, layer.svgPath, layer.recolour, layer.box);
  if (layer.opacity < 1.0) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, layer.opacity);
  }
  cairo_restore(cr);
  return drawn;
}

void drawFill(cairo_t* cr, const Layer& layer) {
  cairo_save(cr);
  applyRotation(cr, layer);
  cairo_set_source_rgba(cr, layer.fill.r / 255.0, layer.fill.g / 255.0, layer.fill.b / 255.0,
                        layer.fill.a / 255.0 * layer.opacity);
  cairo_rectangle(cr, layer.box.x, layer.box.y, layer.box.w, layer.box.h);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

Result<Image> composeRegion(const RegionSpec& region, const TtfFont& emoji) {
  CairoSurface canvas = makeSurface(region.width, region.height);
  CairoContext cr = makeContext(canvas.get());
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return Error{"cairo cannot draw region " + region.name};
  for (const Layer& layer : region.layers) {
    switch (layer.kind) {
      case Layer::Kind::Svg: {
        Status s = drawSvgLayer(cr.get(), layer);
        if (!s) return s.error();
        break;
      }
      case Layer::Kind::Emoji: {
        Status s = drawEmoji(cr.get(), layer, emoji);
        if (!s) return Error{s.error().line + " (region " + region.name + ")"};
        break;
      }
      case Layer::Kind::Fill:
        drawFill(cr.get(), layer);
        break;
    }
  }
  return fromSurface(canvas.get());
}

}  // namespace bv::artbake
