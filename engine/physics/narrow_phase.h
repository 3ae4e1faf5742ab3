#pragma once
// Exact overlap and containment tests between world shapes.
//
// Overlap is strict: two shapes overlap when they reach more than `epsilon` into each other, so
// edges that only touch (tiles exactly one cell apart) do not overlap, whatever the rounding of
// their positions. Containment of a point is inclusive: a tap on the border hits.
// Non-finite input never reports an overlap (every comparison is written to fail on NaN).

#include "engine/base/math.h"
#include "engine/physics/world_shape.h"

namespace bv {

bool overlaps(const WorldShape& a, const WorldShape& b, float epsilon);
bool contains(const WorldShape& shape, Vec2 point);

}  // namespace bv
