#include "engine/platform/sdl/sw_triangle_split.h"

#include <algorithm>
#include <cmath>

namespace bv {
namespace {

// Well under INT_MAX: SDL rounds the corners to whole pixels before it multiplies.
constexpr double kSafeProduct = 1.0e9;
constexpr int kMaxDepth = 8;

double fillProduct(const Vertex& a, const Vertex& b, const Vertex& c, int w, int h) {
  // SDL works in half-pixel fixed point: its area is four times the doubled pixel area.
  const double area = std::abs(double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x)) * 4.0;
  const double texel = std::max({std::abs(a.u) * w, std::abs(b.u) * w, std::abs(c.u) * w, std::abs(a.v) * h,
                                 std::abs(b.v) * h, std::abs(c.v) * h}) +
                       1.0;
  return area * texel;
}

int depthNeeded(const Vertex& a, const Vertex& b, const Vertex& c, int w, int h) {
  double p = fillProduct(a, b, c, w, h);
  int depth = 0;
  while (p > kSafeProduct && depth < kMaxDepth) {
    p /= 4.0;  // each cut quarters the area
    ++depth;
  }
  return depth;
}

Vertex midpoint(const Vertex& a, const Vertex& b) {
  Vertex m;
  m.x = (a.x + b.x) * 0.5f;
  m.y = (a.y + b.y) * 0.5f;
  m.u = (a.u + b.u) * 0.5f;
  m.v = (a.v + b.v) * 0.5f;
  m.color = Color{(a.color.r + b.color.r) * 0.5f, (a.color.g + b.color.g) * 0.5f,
                  (a.color.b + b.color.b) * 0.5f, (a.color.a + b.color.a) * 0.5f};
  return m;
}

void emit(const Vertex& a, const Vertex& b, const Vertex& c, int depth, std::vector<Vertex>& v,
          std::vector<int>& idx) {
  if (depth == 0) {
    const int base = static_cast<int>(v.size());
    v.push_back(a);
    v.push_back(b);
    v.push_back(c);
    idx.insert(idx.end(), {base, base + 1, base + 2});
    return;
  }
  const Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
  emit(a, ab, ca, depth - 1, v, idx);
  emit(ab, b, bc, depth - 1, v, idx);
  emit(ca, bc, c, depth - 1, v, idx);
  emit(ab, bc, ca, depth - 1, v, idx);
}

bool sameColor(const Color& a, const Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// One colour and both positions and texture coordinates axis-aligned: SDL copies it as a rectangle.
bool copiedAsRect(const Vertex& a, const Vertex& b, const Vertex& c) {
  if (!sameColor(a.color, b.color) || !sameColor(a.color, c.color)) return false;
  auto rightAngled = [&](auto px, auto py) {
    const Vertex* p[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
      const Vertex& o = *p[i];
      const Vertex& s = *p[(i + 1) % 3];
      const Vertex& t = *p[(i + 2) % 3];
      const bool st = (px(o) == px(s) && py(o) == py(t)) || (py(o) == py(s) && px(o) == px(t));
      if (st) return true;
    }
    return false;
  };
  return rightAngled([](const Vertex& q) { return q.x; }, [](const Vertex& q) { return q.y; }) &&
         rightAngled([](const Vertex& q) { return q.u; }, [](const Vertex& q) { return q.v; });
}

}  // namespace

bool overflowsSoftwareFill(const Vertex& a, const Vertex& b, const Vertex& c, int pageWidth, int pageHeight) {
  return fillProduct(a, b, c, pageWidth, pageHeight) > kSafeProduct;
}

bool splitForSoftwareFill(const std::vector<Vertex>& vertices, const std::vector<int>& indices, int pageWidth,
                          int pageHeight, std::vector<Vertex>& outVertices, std::vector<int>& outIndices) {
  const size_t n = indices.size() / 3 * 3;
  auto corner = [&](size_t i) -> const Vertex& { return vertices[static_cast<size_t>(indices[i])]; };
  auto needsCut = [&](size_t t) {
    const Vertex &a = corner(t), &b = corner(t + 1), &c = corner(t + 2);
    return !copiedAsRect(a, b, c) && overflowsSoftwareFill(a, b, c, pageWidth, pageHeight);
  };
  // One depth for every cut triangle, so the halves of a quad meet without T-junctions.
  int depth = 0;
  for (size_t t = 0; t < n; t += 3)
    if (needsCut(t))
      depth = std::max(depth, depthNeeded(corner(t), corner(t + 1), corner(t + 2), pageWidth, pageHeight));
  if (depth == 0) return false;
  outVertices.clear();
  outIndices.clear();
  for (size_t t = 0; t < n; t += 3)
    emit(corner(t), corner(t + 1), corner(t + 2), needsCut(t) ? depth : 0, outVertices, outIndices);
  return true;
}

}  // namespace bv
