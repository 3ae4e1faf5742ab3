#include "engine/ui/image_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bv::ui {
namespace {

float area(const Mesh& m) {
  float a = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vertex& p = m.vertices[static_cast<size_t>(m.indices[i])];
    const Vertex& q = m.vertices[static_cast<size_t>(m.indices[i + 1])];
    const Vertex& r = m.vertices[static_cast<size_t>(m.indices[i + 2])];
    a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

bool covers(const Mesh& m, Vec2 pt) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vertex& a = m.vertices[static_cast<size_t>(m.indices[i])];
    const Vertex& b = m.vertices[static_cast<size_t>(m.indices[i + 1])];
    const Vertex& c = m.vertices[static_cast<size_t>(m.indices[i + 2])];
    auto side = [&](const Vertex& p, const Vertex& q) {
      return (q.x - p.x) * (pt.y - p.y) - (q.y - p.y) * (pt.x - p.x);
    };
    const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

SpriteUv sprite(Vec2 px, float scale = 1, float l = 0, float t = 0, float r = 0, float b = 0) {
  SpriteUv s;
  s.u0 = 0.25f;
  s.v0 = 0.5f;
  s.u1 = 0.75f;
  s.v1 = 1.0f;
  s.pixelSize = px;
  s.scale = scale;
  s.border[0] = l;
  s.border[1] = t;
  s.border[2] = r;
  s.border[3] = b;
  return s;
}

const Rect kRect{-100, -50, 200, 100};

TEST(ImageMesh, SimpleMapsTheSpriteRegionWithTextureVDown) {
  Mesh m;
  buildSimple(kRect, sprite({64, 64}), Color::white(), m);
  ASSERT_EQ(m.vertices.size(), 4u);
  // Top-left of the rect gets the region's top-left texel (u0, v0).
  EXPECT_EQ(m.vertices[0].x, -100);
  EXPECT_EQ(m.vertices[0].y, 50);
  EXPECT_FLOAT_EQ(m.vertices[0].u, 0.25f);
  EXPECT_FLOAT_EQ(m.vertices[0].v, 0.5f);
  EXPECT_FLOAT_EQ(m.vertices[2].u, 0.75f);
  EXPECT_FLOAT_EQ(m.vertices[2].v, 1.0f);
}

TEST(ImageMesh, SlicedBordersKeepTheirReferenceSizeAndShrinkTogetherWhenTooBig) {
  struct Case {
    Rect r;
    float scale;
    float left, right;  // expected border widths in units
  } cases[] = {
      {{0, 0, 400, 100}, 1, 20, 40},  // texture pixels are reference units
      {{0, 0, 400, 100}, 2, 10, 20},  // a 2x texture: half the units
      {{0, 0, 30, 100}, 1, 10, 20},   // narrower than both borders: shrunk by 30 / 60
  };
  for (const Case& c : cases) {
    Mesh m;
    buildSliced(c.r, sprite({100, 100}, c.scale, 20, 10, 40, 10), Color::white(), true, m);
    ASSERT_EQ(m.vertices.size(), 16u);
    EXPECT_FLOAT_EQ(m.vertices[1].x - m.vertices[0].x, c.left) << c.r.width << " scale " << c.scale;
    EXPECT_FLOAT_EQ(m.vertices[3].x - m.vertices[2].x, c.right) << c.r.width << " scale " << c.scale;
    // The border texels are the sprite's border pixels whatever the rect's size.
    EXPECT_FLOAT_EQ(m.vertices[1].u, 0.25f + 0.5f * 20 / 100);
    EXPECT_NEAR(area(m), c.r.width * c.r.height, 1e-2);
  }
  Mesh hollow;
  buildSliced({0, 0, 400, 100}, sprite({100, 100}, 1, 20, 10, 40, 10), Color::white(), false, hollow);
  EXPECT_NEAR(area(hollow), 400 * 100 - (400 - 60) * (100 - 20), 1e-2);
}

TEST(ImageMesh, BarFillsCutTheRectFromTheirOriginAndKeepTheArtInPlace) {
  struct Case {
    FillMethod method;
    int origin;
    Vec2 inside, outside;
  } cases[] = {
      {FillMethod::Horizontal, 0, {-60, 0}, {60, 0}},
      {FillMethod::Horizontal, 1, {60, 0}, {-60, 0}},
      {FillMethod::Vertical, 0, {0, -40}, {0, 40}},
      {FillMethod::Vertical, 1, {0, 40}, {0, -40}},
  };
  for (const Case& c : cases) {
    Mesh m;
    buildFilled(kRect, sprite({64, 64}), Color::white(), c.method, c.origin, true, 0.3f, m);
    EXPECT_NEAR(area(m), 0.3f * 200 * 100, 1e-2);
    EXPECT_TRUE(covers(m, c.inside));
    EXPECT_FALSE(covers(m, c.outside));
  }
  // Horizontal from the left at 0.3: the right edge sits at 30% of the texture region too.
  Mesh m;
  buildFilled(kRect, sprite({64, 64}), Color::white(), FillMethod::Horizontal, 0, true, 0.3f, m);
  EXPECT_FLOAT_EQ(m.vertices[1].u, 0.25f + 0.5f * 0.3f);
  Mesh none;
  buildFilled(kRect, sprite({64, 64}), Color::white(), FillMethod::Horizontal, 0, true, 0, none);
  EXPECT_TRUE(none.indices.empty());
}

TEST(ImageMesh, RadialFillSweepsFromItsOriginInTheChosenDirection) {
  // Quarter, half, three quarters and full sweeps cover exactly that share of the rect.
  for (float amount : {0.25f, 0.5f, 0.75f, 1.0f}) {
    Mesh m;
    buildFilled(kRect, sprite({64, 64}), Color::white(), FillMethod::Radial360, 2, true, amount, m);
    EXPECT_NEAR(area(m), amount * 200 * 100, 0.05f) << amount;
  }
  struct Case {
    int origin;
    bool clockwise;
    Vec2 inside, outside;  // a quarter sweep
  } cases[] = {
      {2, true, {50, 40}, {-50, 40}},    // from the top, clockwise: the top-right quarter
      {2, false, {-50, 40}, {50, 40}},   // from the top, counter-clockwise: top-left
      {0, true, {-50, -40}, {50, -40}},  // from the bottom, clockwise: bottom-left
      {1, false, {50, 40}, {50, -40}},   // from the right, counter-clockwise: up
      {3, true, {-50, 40}, {-50, -40}},  // from the left, clockwise: up
  };
  for (const Case& c : cases) {
    Mesh m;
    buildFilled(kRect, sprite({64, 64}), Color::white(), FillMethod::Radial360, c.origin, c.clockwise, 0.25f,
                m);
    EXPECT_TRUE(covers(m, c.inside)) << c.origin << c.clockwise;
    EXPECT_FALSE(covers(m, c.outside)) << c.origin << c.clockwise;
  }
}

TEST(ImageMesh, PreserveAspectFitsInsideAndFollowsThePivot) {
  const Rect wide{0, 0, 400, 100};
  EXPECT_EQ(preserveAspect(wide, {64, 64}, {0.5f, 0.5f}), (Rect{150, 0, 100, 100}));
  EXPECT_EQ(preserveAspect(wide, {64, 64}, {0, 0.5f}), (Rect{0, 0, 100, 100}));
  EXPECT_EQ(preserveAspect({0, 0, 100, 400}, {200, 100}, {0.5f, 1}), (Rect{0, 350, 100, 50}));
}

}  // namespace
}  // namespace bv::ui
