#include "tools/artbake/image.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bv::artbake {

Image::Image(int width, int height, Rgba fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

Rect opaqueBounds(const Image& image, std::uint8_t threshold) {
  int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.at(x, y).a <= threshold) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Image crop(const Image& image, Rect rect) {
  Image out(rect.w, rect.h);
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      const int sx = rect.x + x, sy = rect.y + y;
      if (sx >= 0 && sy >= 0 && sx < image.width() && sy < image.height()) out.at(x, y) = image.at(sx, sy);
    }
  }
  return out;
}

void blit(const Image& src, Image& dst, int x, int y) {
  for (int sy = 0; sy < src.height(); ++sy) {
    const int dy = y + sy;
    if (dy < 0 || dy >= dst.height()) continue;
    for (int sx = 0; sx < src.width(); ++sx) {
      const int dx = x + sx;
      if (dx >= 0 && dx < dst.width()) dst.at(dx, dy) = src.at(sx, sy);
    }
  }
}

void bleedColour(Image& image) {
  // Breadth-first rings: each pass colours the transparent pixels touching an already coloured
  // one, so every pixel ends up with the colour of the nearest visible part of the sprite.
  const int w = image.width(), h = image.height();
  std::vector<std::uint8_t> known(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  std::vector<int> frontier;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      known[i] = image.at(x, y).a > 0;
    }
  }
  bool anyKnown = std::any_of(known.begin(), known.end(), [](std::uint8_t k) { return k != 0; });
  if (!anyKnown) return;
  constexpr std::array<std::array<int, 2>, 8> kNeighbours{
      {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
  for (;;) {
    frontier.clear();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (known[static_cast<std::size_t>(y) * w + x]) continue;
        for (const auto& [dx, dy] : kNeighbours) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < w && ny < h && known[static_cast<std::size_t>(ny) * w + nx]) {
            frontier.push_back(y * w + x);
            break;
          }
        }
      }
    }
    if (frontier.empty()) break;
    for (const int i : frontier) {
      const int x = i % w, y = i / w;
      int r = 0, g = 0, b = 0, n = 0;
      for (const auto& [dx, dy] : kNeighbours) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[static_cast<std::size_t>(ny) * w + nx]) continue;
        const Rgba& p = image.at(nx, ny);
        r += p.r;
        g += p.g;
        b += p.b;
        ++n;
      }
      Rgba& p = image.at(x, y);
      p.r = static_cast<std::uint8_t>((r + n / 2) / n);
      p.g = static_cast<std::uint8_t>((g + n / 2) / n);
      p.b = static_cast<std::uint8_t>((b + n / 2) / n);
    }
    for (const int i : frontier) known[static_cast<std::size_t>(i)] = 1;
  }
}

Image greyscale(const Image& image) {
  Image out = image;
  for (Rgba& p : out.pixels()) {
    const auto y = static_cast<std::uint8_t>(std::lround(0.299 * p.r + 0.587 * p.g + 0.114 * p.b));
    p.r = p.g = p.b = y;
  }
  return out;
}

}  // namespace bv::artbake
