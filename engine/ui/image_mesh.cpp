#include "engine/ui/image_mesh.h"

#include <algorithm>
#include <cmath>

namespace bv::ui {

namespace {

struct UvMap {
  Rect r;
  SpriteUv s;
  // Texture v runs down while local y runs up.
  Vertex at(float x, float y, Color c) const {
    const float fx = r.width != 0 ? (x - r.x) / r.width : 0;
    const float fy = r.height != 0 ? (y - r.y) / r.height : 0;
    return {x, y, s.u0 + (s.u1 - s.u0) * fx, s.v1 - (s.v1 - s.v0) * fy, c};
  }
};

void quad(Mesh& m, const Vertex& bl, const Vertex& tl, const Vertex& tr, const Vertex& br) {
  const int b = static_cast<int>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {tl, tr, br, bl});
  m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

// Point on the boundary of the [-1, 1] square in direction `a` (radians).
Vec2 squarePoint(float a) {
  const float c = std::cos(a), s = std::sin(a);
  const float k = 1.0f / std::max(std::abs(c), std::abs(s));
  return {c * k, s * k};
}

}  // namespace

SpriteUv SpriteUv::of(const Sprite* s) {
  SpriteUv u;
  if (!s) return u;
  u.u0 = s->u0;
  u.v0 = s->v0;
  u.u1 = s->u1;
  u.v1 = s->v1;
  u.pixelSize = s->pixelSize;
  u.scale = s->scale > 0 ? s->scale : 1;
  for (int i = 0; i < 4; ++i) u.border[i] = s->border[i];
  return u;
}

Rect preserveAspect(const Rect& r, Vec2 spriteSize, Vec2 pivot) {
  if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float aspect = spriteSize.x / spriteSize.y;
  Rect out = r;
  if (r.width / r.height > aspect) {
    out.width = r.height * aspect;
    out.x += (r.width - out.width) * pivot.x;
  } else {
    out.height = r.width / aspect;
    out.y += (r.height - out.height) * pivot.y;
  }
  return out;
}

void buildSimple(const Rect& r, const SpriteUv& s, Color c, Mesh& out) {
  const UvMap m{r, s};
  quad(out, m.at(r.xMin(), r.yMin(), c), m.at(r.xMin(), r.yMax(), c), m.at(r.xMax(), r.yMax(), c),
       m.at(r.xMax(), r.yMin(), c));
}

void buildSliced(const Rect& r, const SpriteUv& s, Color c, bool fillCenter, Mesh& out) {
  float bl = s.border[0] / s.scale, bt = s.border[1] / s.scale;
  float br = s.border[2] / s.scale, bb = s.border[3] / s.scale;
  if (bl + br + bt + bb <= 0) {
    buildSimple(r, s, c, out);
    return;
  }
  if (bl + br > r.width && bl + br > 0) {
    const float k = std::max(0.0f, r.width) / (bl + br);
    bl *= k;
    br *= k;
  }
  if (bt + bb > r.height && bt + bb > 0) {
    const float k = std::max(0.0f, r.height) / (bt + bb);
    bt *= k;
    bb *= k;
  }
  const float du = (s.u1 - s.u0) / s.pixelSize.x, dv = (s.v1 - s.v0) / s.pixelSize.y;
  const float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
  const float ys[4] = {r.yMax(), r.yMax() - bt, r.yMin() + bb, r.yMin()};  // top to bottom
  const float us[4] = {s.u0, s.u0 + s.border[0] * du, s.u1 - s.border[2] * du, s.u1};
  const float vs[4] = {s.v0, s.v0 + s.border[1] * dv, s.v1 - s.border[3] * dv, s.v1};
  const int base = static_cast<int>(out.vertices.size());
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) out.vertices.push_back({xs[col], ys[row], us[col], vs[row], c});
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (!fillCenter && row == 1 && col == 1) continue;
      const int a = base + row * 4 + col;
      out.indices.insert(out.indices.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
    }
}

void buildFilled(const Rect& r, const SpriteUv& s, Color c, FillMethod method, int origin, bool clockwise,
                 float amount, Mesh& out) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0) return;
  const UvMap m{r, s};
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    Rect f = r;
    if (method == FillMethod::Horizontal) {
      f.width = r.width * amount;
      if (origin == 1) f.x = r.xMax() - f.width;
    } else {
      f.height = r.height * amount;
      if (origin == 1) f.y = r.yMax() - f.height;
    }
    quad(out, m.at(f.xMin(), f.yMin(), c), m.at(f.xMin(), f.yMax(), c), m.at(f.xMax(), f.yMax(), c),
         m.at(f.xMax(), f.yMin(), c));
    return;
  }

  // Radial: a fan from the centre through the sweep's ends and every corner in between.
  static constexpr float kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
  const float a0 = kStart[std::clamp(origin, 0, 3)];
  const float sweep = 2 * kPi * amount * (clockwise ? -1.0f : 1.0f);
  std::vector<float> angles{a0};
  // Corners sit at 45 + 90k degrees; walk them in the sweep's direction.
  const float step = kPi / 2;
  if (!clockwise) {
    float k = std::floor((a0 - kPi / 4) / step) + 1;
    for (float a = kPi / 4 + k * step; a < a0 + sweep; a += step) angles.push_back(a);
  } else {
    float k = std::ceil((a0 - kPi / 4) / step) - 1;
    for (float a = kPi / 4 + k * step; a > a0 + sweep; a -= step) angles.push_back(a);
  }
  angles.push_back(a0 + sweep);

  const Vec2 ctr = r.center();
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  const int base = static_cast<int>(out.vertices.size());
  out.vertices.push_back(m.at(ctr.x, ctr.y, c));
  for (float a : angles) {
    const Vec2 p = squarePoint(a);
    out.vertices.push_back(m.at(ctr.x + p.x * hw, ctr.y + p.y * hh, c));
  }
  for (int i = 1; i + 1 < static_cast<int>(angles.size()) + 1; ++i)
    out.indices.insert(out.indices.end(), {base, base + i, base + i + 1});
}

}  // namespace bv::ui
