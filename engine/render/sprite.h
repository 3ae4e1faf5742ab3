#pragma once
// A picture: a region of a texture with its size, pivot and 9-slice borders.

#include <string>

#include "engine/base/math.h"
#include "engine/render/render_device.h"

namespace bv {

struct Sprite {
  std::string name;
  TextureId texture = 0;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // texture coordinates, v down
  Vec2 pixelSize{1, 1};                  // size of the region in texture pixels
  Vec2 pivot{0.5f, 0.5f};                // from the bottom-left corner, in [0, 1]
  // 9-slice insets in pixels: left, top, right, bottom (all 0 for plain sprites).
  float border[4] = {0, 0, 0, 0};
  // Texture pixels per pixel of the 1080 x 1920 UI reference canvas (1 for the baked atlas).
  float scale = 1;
  // Texture pixels per world unit, for sprites drawn in the world.
  float pixelsPerUnit = 100;
  bool placeholder = false;
  // The fully opaque part of the region, as insets (fractions of its size, left and top
  // measured in texture order); none when the picture has no opaque rectangle worth it.
  bool hasOpaque = false;
  Insets opaque{};
  // The part of the region that is not fully transparent (the whole region by default).
  Insets content{};

  // Size in reference pixels (the 1080 x 1920 layout units).
  Vec2 referenceSize() const { return pixelSize / scale; }
  Vec2 worldSize() const { return pixelSize / pixelsPerUnit; }
  bool sliced() const { return border[0] + border[1] + border[2] + border[3] > 0; }
};

}  // namespace bv
