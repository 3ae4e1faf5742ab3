#pragma once
// Value types shared by the physics world and its users.

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "engine/base/math.h"

namespace bv {

// Creation serial in the high half, storage slot in the low half: ids order by creation, are never
// reused (the serial only grows), and still resolve to their slot without a lookup table.
struct AreaId {
  std::uint64_t value = 0;

  constexpr explicit operator bool() const { return value != 0; }
  constexpr std::uint32_t serial() const { return static_cast<std::uint32_t>(value >> 32); }
  constexpr std::uint32_t slot() const { return static_cast<std::uint32_t>(value); }
  constexpr auto operator<=>(const AreaId&) const = default;
};
std::ostream& operator<<(std::ostream& out, AreaId id);  // "#serial", as in the log lines

// Triggers overlap each other and report begin/end; tap areas only answer point queries.
enum class AreaKind : std::uint8_t { Trigger, Tap };
enum class AreaFilter : std::uint8_t { Triggers, Taps, All };

enum class ShapeType : std::uint8_t { Box, Circle };

// In the local space of the area's transform. A box under rotation becomes an oriented box (under
// skew a parallelogram, handled exactly); a circle under non-uniform scale keeps its roundness and
// takes the larger axis scale, so it never shrinks below what the picture shows.
struct AreaShape {
  ShapeType type = ShapeType::Box;
  Vec2 size{1, 1};      // box: full width and height
  float radius = 0.5f;  // circle
  Vec2 offset;          // centre

  static constexpr AreaShape box(Vec2 size, Vec2 offset = {}) {
    AreaShape s;
    s.type = ShapeType::Box;
    s.size = size;
    s.offset = offset;
    return s;
  }
  static constexpr AreaShape circle(float radius, Vec2 offset = {}) {
    AreaShape s;
    s.type = ShapeType::Circle;
    s.radius = radius;
    s.offset = offset;
    return s;
  }
  constexpr bool operator==(const AreaShape&) const = default;
};

struct AreaDesc {
  AreaShape shape;
  AreaKind kind = AreaKind::Trigger;
  std::string_view tag;
  Affine transform;
  bool enabled = true;
  void* user = nullptr;
};

// a < b always. Tags are views into the world's tag table and stay valid for the world's lifetime,
// so an end event for a removed area still names what it was.
struct OverlapEvent {
  AreaId a, b;
  void* userA = nullptr;
  void* userB = nullptr;
  std::string_view tagA, tagB;
  bool begin = false;
};

enum class Broadphase : std::uint8_t {
  Grid,        // the one to ship
  BruteForce,  // every pair, every step: the reference the grid is checked and measured against
};

}  // namespace bv
