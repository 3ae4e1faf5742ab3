#include "engine/physics/world_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bv {
namespace {

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
// In double: huge but finite boxes must not overflow into a false "degenerate".
double cross(Vec2 p, Vec2 q) { return double{p.x} * q.y - double{p.y} * q.x; }
// Double again, for the same reason; much cheaper than hypot.
float length(float x, float y) {
  const double l = std::sqrt(double{x} * x + double{y} * y);
  return l > std::numeric_limits<float>::max() ? std::numeric_limits<float>::infinity()
                                               : static_cast<float>(l);
}
Vec2 perp(Vec2 p) { return {-p.y, p.x}; }

// Below this a half axis carries no area worth reporting; well above float underflow of its square.
constexpr float kTinyLength = 1e-12f;
// Axes this close to parallel span no area either.
constexpr float kTinySine = 1e-6f;

bool finiteBounds(const WorldShape& w) {
  const Aabb b = bounds(w);
  return finite(b.min) && finite(b.max);
}

}  // namespace

std::optional<WorldShape> makeWorldShape(const AreaShape& shape, const Affine& m) {
  WorldShape w;
  w.type = shape.type;
  const Vec3 c = m.apply(Vec3(shape.offset));
  w.center = {c.x, c.y};
  if (shape.type == ShapeType::Circle) {
    const float sx = length(m.a, m.b), sy = length(m.c, m.d);
    w.radius = shape.radius * std::max(sx, sy);
    w.degenerate = !(w.radius > 0);
    if (!finite(w.center) || !std::isfinite(w.radius)) return std::nullopt;
    return finiteBounds(w) ? std::optional(w) : std::nullopt;
  }
  w.u = m.applyVector({shape.size.x * 0.5f, 0});
  w.v = m.applyVector({0, shape.size.y * 0.5f});
  if (!finite(w.center) || !finite(w.u) || !finite(w.v)) return std::nullopt;
  const float lu = length(w.u.x, w.u.y), lv = length(w.v.x, w.v.y);
  if (!std::isfinite(lu) || !std::isfinite(lv)) return std::nullopt;
  w.degenerate =
      lu < kTinyLength || lv < kTinyLength || std::abs(cross(w.u, w.v)) < kTinySine * double{lu} * lv;
  if (!w.degenerate) {
    w.nu = perp(w.u) / lu;
    w.nv = perp(w.v) / lv;
  }
  w.axisAligned = w.u.y == 0 && w.v.x == 0;
  return finiteBounds(w) ? std::optional(w) : std::nullopt;
}

Aabb bounds(const WorldShape& s) {
  if (s.type == ShapeType::Circle)
    return {s.center - Vec2(s.radius, s.radius), s.center + Vec2(s.radius, s.radius)};
  const Vec2 ext{std::abs(s.u.x) + std::abs(s.v.x), std::abs(s.u.y) + std::abs(s.v.y)};
  return {s.center - ext, s.center + ext};
}

}  // namespace bv
