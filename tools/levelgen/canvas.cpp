#include "tools/levelgen/canvas.h"

#include <algorithm>
#include <cstdlib>

#include "tools/levelgen/glyphs.h"

namespace brightvale::levelgen {

Canvas::Canvas(int w, int h, Rgb bg) {
  image_.width = w;
  image_.height = h;
  image_.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (size_t i = 0; i < image_.rgba.size(); i += 4) {
    image_.rgba[i] = bg.r;
    image_.rgba[i + 1] = bg.g;
    image_.rgba[i + 2] = bg.b;
    image_.rgba[i + 3] = 255;
  }
}

void Canvas::pixel(int x, int y, Rgb c, uint8_t a) {
  if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
  uint8_t* p =
      &image_.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image_.width) + static_cast<size_t>(x)) * 4];
  auto mix = [a](uint8_t under, uint8_t over) {
    return static_cast<uint8_t>((under * (255 - a) + over * a) / 255);
  };
  p[0] = mix(p[0], c.r);
  p[1] = mix(p[1], c.g);
  p[2] = mix(p[2], c.b);
}

void Canvas::box(int x, int y, int w, int h, Rgb c, uint8_t a) {
  for (int j = std::max(0, y); j < std::min(image_.height, y + h); ++j)
    for (int i = std::max(0, x); i < std::min(image_.width, x + w); ++i) pixel(i, j, c, a);
}

void Canvas::frame(int x, int y, int w, int h, Rgb c) {
  box(x, y, w, 1, c);
  box(x, y + h - 1, w, 1, c);
  box(x, y, 1, h, c);
  box(x + w - 1, y, 1, h, c);
}

void Canvas::line(int x0, int y0, int x1, int y1, Rgb c, int t) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    box(x0 - t / 2, y0 - t / 2, t, t, c);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Canvas::text(int x, int y, const std::string& s, Rgb c, int scale) {
  for (char ch : s) {
    const Mask& g = Glyph(ch);
    for (int gy = 0; gy < g.height(); ++gy)
      for (int gx = 0; gx < g.width(); ++gx)
        if (g.at(gx, g.height() - 1 - gy)) box(x + gx * scale, y + gy * scale, scale, scale, c);
    x += (kGlyphWidth + 1) * scale;
  }
}

int Canvas::textWidth(const std::string& s, int scale) {
  return static_cast<int>(s.size()) * (kGlyphWidth + 1) * scale;
}

}  // namespace brightvale::levelgen
