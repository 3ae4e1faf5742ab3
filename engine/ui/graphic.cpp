#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace bv::ui {

Vec2 GraphicDraw::toScreen(Vec2 local) const {
  return canvas.canvasToScreen(toCanvas.apply(Vec3(local, 0)).xy());
}

void GraphicDraw::addLocalMesh(TextureId tex, std::vector<Vertex>& vertices, const std::vector<int>& indices,
                               const Insets* opaque) {
  // Unrotated meshes land on whole pixels: neighbouring 9-slice quads then meet exactly
  // (rasterisers leave a crack where two quads share a fractional edge), and edges stay
  // crisp at scales like 900 / 1920. Rotated ones keep their exact corners.
  const bool snap = toCanvas.b == 0 && toCanvas.c == 0;
  for (Vertex& v : vertices) {
    const Vec2 s = toScreen({v.x, v.y});
    v.x = snap ? std::round(s.x) : s.x;
    v.y = snap ? std::round(s.y) : s.y;
  }
  list.addMesh(key, tex, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
               static_cast<int>(indices.size()), opaque);
}

Color Graphic::drawColor(float groupAlpha) const {
  return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * groupAlpha};
}

RectTransform* Graphic::rectTransform() const { return getComponent<RectTransform>(); }

Rect Graphic::rect() const {
  const RectTransform* rt = rectTransform();
  return rt ? rt->rect() : Rect{};
}

}  // namespace bv::ui
