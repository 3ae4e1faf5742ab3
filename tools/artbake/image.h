#pragma once
// Straight-alpha RGBA8 raster: the format every stage hands to the next and the format the
// atlas pages are written in. Filtering and compositing work on premultiplied copies
// (resample.h, cairo_image.h) so transparent pixels never leak colour into visible ones.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bv::artbake {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const Rect&) const = default;
};

class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgba fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  Rgba& at(int x, int y) { return pixels_[index(x, y)]; }
  const Rgba& at(int x, int y) const { return pixels_[index(x, y)]; }
  std::vector<Rgba>& pixels() { return pixels_; }
  const std::vector<Rgba>& pixels() const { return pixels_; }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<Rgba> pixels_;
};

// Smallest rectangle holding every pixel whose alpha exceeds `threshold`; empty when none does.
Rect opaqueBounds(const Image& image, std::uint8_t threshold = 0);

Image crop(const Image& image, Rect rect);

// Plain copy, no blending; the part of `src` outside `dst` is dropped.
void blit(const Image& src, Image& dst, int x, int y);

// Gives fully transparent pixels the average colour of their nearest visible neighbours (alpha
// stays 0): a linear filter sampling across an edge then blends towards the sprite's own colour
// instead of towards black.
void bleedColour(Image& image);

// Rec. 601 luma in the colour channels, alpha kept.
Image greyscale(const Image& image);

}  // namespace bv::artbake
