#pragma once
// Geometry of an Image in its local rect: plain, 9-slice and filled (bars and radial
// wipes). Pure functions over a sprite's texture region, so they are tested on their own.
//
// Filled images keep the texture fixed to the full rect and cut the visible part out
// of it, so a bar's art does not squash as it fills. Radial fills sweep angles measured
// on the rect as if it were square, so 1/8 of a fill always reaches a corner.

#include <vector>

#include "engine/render/render_device.h"
#include "engine/render/sprite.h"
#include "engine/ui/rect.h"

namespace bv::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left.

struct Mesh {
  std::vector<Vertex> vertices;  // local coordinates until mapped to the screen
  std::vector<int> indices;
  void clear() {
    vertices.clear();
    indices.clear();
  }
};

// The sprite region's texture coordinates and sizes (white when there is no sprite).
struct SpriteUv {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  Vec2 pixelSize{1, 1};
  float scale = 1;
  float border[4] = {0, 0, 0, 0};  // left, top, right, bottom, in texture pixels
  static SpriteUv of(const Sprite* s);
};

// The largest rect of the sprite's aspect inside `r`, placed by the pivot like the rect.
Rect preserveAspect(const Rect& r, Vec2 spriteSize, Vec2 pivot);

void buildSimple(const Rect& r, const SpriteUv& s, Color c, Mesh& out);
// Borders keep their reference size (texture pixels / sprite scale); when the rect is
// smaller than two borders they shrink together so the corners never overlap.
void buildSliced(const Rect& r, const SpriteUv& s, Color c, bool fillCenter, Mesh& out);
void buildFilled(const Rect& r, const SpriteUv& s, Color c, FillMethod method, int origin, bool clockwise,
                 float amount, Mesh& out);

}  // namespace bv::ui
