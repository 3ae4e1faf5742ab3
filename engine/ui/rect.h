#pragma once
// Axis-aligned rectangle used by the UI: x, y is the bottom-left corner (y up).

#include <algorithm>

#include "engine/base/math.h"

namespace bv::ui {

// The layout resolution every screen is authored at; the canvas scales it onto the window.
inline constexpr Vec2 kReferenceResolution{1080, 1920};

enum class Axis { Horizontal = 0, Vertical = 1 };

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  static constexpr Rect fromMinMax(Vec2 mn, Vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 size() const { return {width, height}; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool empty() const { return width <= 0 || height <= 0; }
  // Edges included, so a tap exactly on a shared border still hits something.
  constexpr bool contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }

  Rect intersect(const Rect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  constexpr bool operator==(const Rect&) const = default;
};

inline float axisOf(Vec2 v, Axis a) { return a == Axis::Horizontal ? v.x : v.y; }
inline void setAxis(Vec2& v, Axis a, float value) { (a == Axis::Horizontal ? v.x : v.y) = value; }

}  // namespace bv::ui
