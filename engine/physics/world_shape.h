#pragma once
// An area's shape resolved into world space, ready for the narrow phase and the grid.

#include <optional>

#include "engine/base/math.h"
#include "engine/physics/physics_types.h"

namespace bv {

struct Aabb {
  Vec2 min, max;
};

struct WorldShape {
  ShapeType type = ShapeType::Box;
  Vec2 center;
  // Box: half-axis vectors, centre ± u ± v are the corners. Kept unnormalised so that a skewed
  // transform still gives the exact parallelogram.
  Vec2 u, v;
  // Box: unit normals of the edges running along u and along v (the SAT axes).
  Vec2 nu, nv;
  float radius = 0;          // circle
  bool axisAligned = false;  // box with u on x and v on y: the interval fast path applies
  bool degenerate = false;   // zero area (scaled to nothing): overlaps and contains nothing
};

// nullopt when the result is not finite (a transform that overflows), so callers can refuse it.
std::optional<WorldShape> makeWorldShape(const AreaShape& shape, const Affine& transform);
Aabb bounds(const WorldShape& shape);

// Inclusive, so that it never rejects a pair the narrow phase would accept.
inline bool aabbTouch(const Aabb& p, const Aabb& q) {
  return p.min.x <= q.max.x && q.min.x <= p.max.x && p.min.y <= q.max.y && q.min.y <= p.max.y;
}

}  // namespace bv
