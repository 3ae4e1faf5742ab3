#include "engine/physics/narrow_phase.h"

#include <algorithm>
#include <cmath>

namespace bv {
namespace {

float radiusOn(const WorldShape& box, Vec2 axis) {
  return std::abs(box.u.dot(axis)) + std::abs(box.v.dot(axis));
}

bool boxBox(const WorldShape& a, const WorldShape& b, float eps) {
  const Vec2 d = b.center - a.center;
  if (a.axisAligned && b.axisAligned) {
    return std::abs(d.x) < std::abs(a.u.x) + std::abs(b.u.x) - eps &&
           std::abs(d.y) < std::abs(a.v.y) + std::abs(b.v.y) - eps;
  }
  // Two parallelograms are disjoint iff one of their four edge normals separates them.
  for (const Vec2 n : {a.nu, a.nv, b.nu, b.nv}) {
    if (!(std::abs(d.dot(n)) < radiusOn(a, n) + radiusOn(b, n) - eps)) return false;
  }
  return true;
}

float segmentDistanceSq(Vec2 p, Vec2 s0, Vec2 s1) {
  const Vec2 e = s1 - s0;
  const float len2 = e.dot(e);
  const float t = len2 > 0 ? std::clamp((p - s0).dot(e) / len2, 0.0f, 1.0f) : 0.0f;
  const Vec2 q = s0 + e * t - p;
  return q.dot(q);
}

bool insideBox(const WorldShape& box, Vec2 p) {
  const Vec2 d = p - box.center;
  // Projections onto the edge normals: the extent along nu comes from v alone, and vice versa.
  return std::abs(d.dot(box.nu)) <= std::abs(box.v.dot(box.nu)) &&
         std::abs(d.dot(box.nv)) <= std::abs(box.u.dot(box.nv));
}

bool boxCircle(const WorldShape& box, const WorldShape& circle, float eps) {
  const float reach = circle.radius - eps;
  if (!(reach > 0)) return false;
  if (insideBox(box, circle.center)) return true;
  const Vec2 c = box.center, u = box.u, v = box.v;
  const Vec2 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
  float best = segmentDistanceSq(circle.center, corners[3], corners[0]);
  for (int i = 0; i < 3; ++i)
    best = std::min(best, segmentDistanceSq(circle.center, corners[i], corners[i + 1]));
  return best < reach * reach;
}

bool circleCircle(const WorldShape& a, const WorldShape& b, float eps) {
  const float reach = a.radius + b.radius - eps;
  const Vec2 d = b.center - a.center;
  return reach > 0 && d.dot(d) < reach * reach;
}

}  // namespace

bool overlaps(const WorldShape& a, const WorldShape& b, float epsilon) {
  if (a.degenerate || b.degenerate) return false;
  const bool boxA = a.type == ShapeType::Box, boxB = b.type == ShapeType::Box;
  if (boxA && boxB) return boxBox(a, b, epsilon);
  if (boxA) return boxCircle(a, b, epsilon);
  if (boxB) return boxCircle(b, a, epsilon);
  return circleCircle(a, b, epsilon);
}

bool contains(const WorldShape& shape, Vec2 p) {
  if (shape.degenerate) return false;
  if (shape.type == ShapeType::Box) return insideBox(shape, p);
  const Vec2 d = p - shape.center;
  return d.dot(d) <= shape.radius * shape.radius;
}

}  // namespace bv
