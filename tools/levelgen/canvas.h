#pragma once
// A small raster for the report's charts and thumbnails: filled boxes, lines and block-font
// text on an RGBA image.

#include <cstdint>
#include <string>

#include "engine/render/render_device.h"

namespace brightvale::levelgen {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

class Canvas {
 public:
  Canvas(int w, int h, Rgb background);

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  const bv::Image& image() const { return image_; }

  void pixel(int x, int y, Rgb c, uint8_t alpha = 255);
  void box(int x, int y, int w, int h, Rgb c, uint8_t alpha = 255);
  void frame(int x, int y, int w, int h, Rgb c);
  void line(int x0, int y0, int x1, int y1, Rgb c, int thickness = 1);
  // Block-font text with its top-left corner at (x, y), each glyph cell `scale` pixels.
  void text(int x, int y, const std::string& s, Rgb c, int scale = 2);
  static int textWidth(const std::string& s, int scale = 2);

 private:
  bv::Image image_;
};

}  // namespace brightvale::levelgen
