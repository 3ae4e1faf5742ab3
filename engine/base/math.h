#pragma once
// Small value types shared by every engine layer. World space is 2D with a depth
// axis: x right, y up, z into the screen (larger z is further away). Rotation is
// about the depth axis only, in degrees, counter-clockwise.

#include <cmath>

namespace bv {

struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;

  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

  constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;

  // Component-wise product, as used for scales.
  constexpr Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }

  static constexpr Vec3 one() { return {1, 1, 1}; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr bool operator==(const Color&) const = default;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

constexpr float kPi = 3.14159265358979323846f;
constexpr float degToRad(float d) { return d * (kPi / 180.0f); }
constexpr float radToDeg(float r) { return r * (180.0f / kPi); }

template <class T>
constexpr T lerp(const T& a, const T& b, float t) {
  return a + (b - a) * t;
}

// A 2D affine transform (rotation, scale, translation) that also carries depth.
// Scale z and translation z compose like the other axes so depth stays exact.
struct Affine {
  // | a c tx |
  // | b d ty |
  float a = 1, b = 0, c = 0, d = 1;
  float tx = 0, ty = 0;
  float sz = 1, tz = 0;

  static Affine trs(Vec3 t, float rotDeg, Vec3 s) {
    const float r = degToRad(rotDeg);
    const float cs = std::cos(r), sn = std::sin(r);
    Affine m;
    m.a = cs * s.x;
    m.b = sn * s.x;
    m.c = -sn * s.y;
    m.d = cs * s.y;
    m.tx = t.x;
    m.ty = t.y;
    m.sz = s.z;
    m.tz = t.z;
    return m;
  }

  Affine operator*(const Affine& o) const {
    Affine m;
    m.a = a * o.a + c * o.b;
    m.b = b * o.a + d * o.b;
    m.c = a * o.c + c * o.d;
    m.d = b * o.c + d * o.d;
    m.tx = a * o.tx + c * o.ty + tx;
    m.ty = b * o.tx + d * o.ty + ty;
    m.sz = sz * o.sz;
    m.tz = sz * o.tz + tz;
    return m;
  }

  Vec3 apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz}; }
  Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

  Affine inverse() const {
    const float det = a * d - b * c;
    Affine m;
    if (det == 0 || sz == 0) return m;  // degenerate: identity keeps callers finite
    const float inv = 1.0f / det;
    m.a = d * inv;
    m.b = -b * inv;
    m.c = -c * inv;
    m.d = a * inv;
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    m.sz = 1.0f / sz;
    m.tz = -tz / sz;
    return m;
  }

  float rotationDeg() const { return radToDeg(std::atan2(b, a)); }
  Vec3 lossyScale() const {
    const float sx = std::sqrt(a * a + b * b);
    const float det = a * d - b * c;
    return {sx, sx == 0 ? 0 : det / sx, sz};
  }
};

}  // namespace bv
