#pragma once
// Small builders shared by the physics tests.

#include <ostream>
#include <tuple>
#include <vector>

#include "engine/base/math.h"
#include "engine/physics/physics_world.h"

namespace bv::test {

inline Affine at(float x, float y, float rotDeg = 0, float sx = 1, float sy = 1) {
  return Affine::trs({x, y, 0}, rotDeg, {sx, sy, 1});
}

inline AreaDesc trigger(AreaShape shape, Affine transform, void* user = nullptr,
                        std::string_view tag = "TileCheckCollision") {
  AreaDesc d;
  d.shape = shape;
  d.kind = AreaKind::Trigger;
  d.tag = tag;
  d.transform = transform;
  d.user = user;
  return d;
}

inline AreaDesc tap(AreaShape shape, Affine transform, void* user = nullptr) {
  AreaDesc d = trigger(shape, transform, user, "");
  d.kind = AreaKind::Tap;
  return d;
}

// An event reduced to what identifies it, so whole streams compare with ==.
struct Change {
  AreaId a, b;
  bool begin;
  bool operator==(const Change&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Change& c) {
    return out << (c.begin ? "begin(" : "end(") << c.a << ", " << c.b << ")";
  }
};

inline std::vector<Change> changes(const PhysicsWorld& world) {
  std::vector<Change> out;
  for (const OverlapEvent& e : world.events()) out.push_back({e.a, e.b, e.begin});
  return out;
}

inline std::vector<Change> stepChanges(PhysicsWorld& world) {
  world.step();
  return changes(world);
}

inline Change begin(AreaId a, AreaId b) { return {a, b, true}; }
inline Change end(AreaId a, AreaId b) { return {a, b, false}; }

}  // namespace bv::test
