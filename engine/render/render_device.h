#pragma once
// What drawing needs from the machine: textures and textured triangles in screen
// pixels. The SDL back end implements it for the window and for the headless
// offscreen surface; nothing above it sees SDL.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/math.h"

namespace bv {

using TextureId = uint32_t;  // 0: no texture (plain colour)

struct Vertex {
  float x = 0, y = 0;  // screen pixels, origin top-left
  float u = 0, v = 0;
  Color color{};
};

struct ClipRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// A rectangle inside another, as fractions of the outer one's width (left, right) and
// height (top, bottom) cut off each side. Drawing uses it for the opaque part and the
// non-transparent part of a picture.
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool zero() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
};

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // straight alpha, rows top to bottom
  bool empty() const { return width <= 0 || height <= 0; }
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  // Moves whenever a texture is made, changed or freed: a frame drawn from the same list
  // after the same count shows the same picture.
  uint64_t textureChanges() const { return textureChanges_; }
  virtual TextureId createTexture(const Image& image, bool smooth = true) = 0;
  // A texture whose pixels all arrive through updateTexture (undefined until then), so the
  // caller never holds the whole picture.
  virtual TextureId createTextureForUpload(int width, int height, bool smooth) {
    Image blank;
    blank.width = width;
    blank.height = height;
    blank.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return createTexture(blank, smooth);
  }
  // A texture of one colour (straight-alpha R, G, B, A bytes).
  virtual TextureId createFilledTexture(int width, int height, std::array<uint8_t, 4> rgba, bool smooth) {
    Image filled;
    filled.width = width;
    filled.height = height;
    filled.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < filled.rgba.size(); i += 4) std::copy(rgba.begin(), rgba.end(), &filled.rgba[i]);
    return createTexture(filled, smooth);
  }
  virtual void updateTexture(TextureId id, int x, int y, const Image& pixels) = 0;
  virtual void destroyTexture(TextureId id) = 0;
  virtual Vec2 outputSize() const = 0;
  virtual void clear(Color color) = 0;
  virtual void setClip(const ClipRect* clip) = 0;  // nullptr: no clipping
  // Whether a quad cut into pieces (texture coordinates interpolated at the cuts) draws
  // exactly the pixels of the whole quad. GPU-style rasterisers do; SDL's software one
  // blits axis-aligned quads from whole texels, so cut pieces would sample differently.
  virtual bool drawsCutQuadsExactly() const { return true; }
  // Off: triangles drawn next replace what is under them (opaque pictures, cheaper).
  virtual void setBlending(bool on) { (void)on; }
  virtual void drawTriangles(TextureId texture, const std::vector<Vertex>& vertices,
                             const std::vector<int>& indices) = 0;
  virtual bool readPixels(Image& out) = 0;
  virtual void present() = 0;

 protected:
  void noteTextureChange() { ++textureChanges_; }

 private:
  uint64_t textureChanges_ = 0;
};

}  // namespace bv
