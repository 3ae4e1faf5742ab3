#include "tools/artbake/cairo_image.h"

#include <algorithm>
#include <cstdint>

namespace bv::artbake {

CairoSurface makeSurface(int width, int height) {
  return CairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

CairoContext makeContext(cairo_surface_t* surface) { return CairoContext(cairo_create(surface)); }

CairoSurface toSurface(const Image& image, bool premultiplied) {
  CairoSurface surface = makeSurface(image.width(), image.height());
  cairo_surface_flush(surface.get());
  auto* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < image.width(); ++x) {
      const Rgba& p = image.at(x, y);
      const auto mul = [&](std::uint8_t c) -> std::uint32_t {
        return premultiplied ? c : static_cast<std::uint32_t>((c * p.a + 127) / 255);
      };
      row[x] = (static_cast<std::uint32_t>(p.a) << 24) | (mul(p.r) << 16) | (mul(p.g) << 8) | mul(p.b);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

Image fromSurface(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const auto* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  Image out(w, h);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = row[x];
      const std::uint32_t a = v >> 24;
      const auto un = [&](std::uint32_t c) -> std::uint8_t {
        return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
      };
      out.at(x, y) = {un((v >> 16) & 0xFF), un((v >> 8) & 0xFF), un(v & 0xFF), static_cast<std::uint8_t>(a)};
    }
  }
  return out;
}

}  // namespace bv::artbake
