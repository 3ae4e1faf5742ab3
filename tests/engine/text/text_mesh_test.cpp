#include "engine/render/text/text_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/render_system.h"
#include "text_test_util.h"

namespace bv {
namespace {

struct Mesh : ::testing::Test {
  test::TextRig rig;
  TextMesh mesh;
  TextStyle style;
};

TEST_F(Mesh, LaysOutAgainOnlyWhenTextStyleBoxOrAtlasChange) {
  EXPECT_TRUE(mesh.update(rig.layout(), "Score 100", style, {300, 60}));
  EXPECT_FALSE(mesh.update(rig.layout(), "Score 100", style, {300, 60}));
  EXPECT_FALSE(mesh.update(rig.layout(), std::string("Score 100"), TextStyle(style), {300, 60}));
  EXPECT_EQ(mesh.layoutCount(), 1);

  struct Change {
    const char* what;
    std::function<void(std::string&, TextStyle&, Vec2&)> apply;
  };
  const Change changes[] = {
      {"text", [](std::string& t, TextStyle&, Vec2&) { t = "Score 200"; }},
      {"size", [](std::string&, TextStyle& s, Vec2&) { s.size = 30; }},
      {"font", [](std::string&, TextStyle& s, Vec2&) { s.font = "Comfortaa-Bold"; }},
      {"alignment", [](std::string&, TextStyle& s, Vec2&) { s.hAlign = HAlign::Right; }},
      {"outline width", [](std::string&, TextStyle& s, Vec2&) { s.outline.width = 2; }},
      {"shadow offset",
       [](std::string&, TextStyle& s, Vec2&) {
         s.shadow.offset = {2, 2};
       }},
      {"box",
       [](std::string&, TextStyle&, Vec2& b) {
         b = {200, 60};
       }},
  };
  std::string text = "Score 100";
  Vec2 box{300, 60};
  int layouts = 1;
  for (const Change& c : changes) {
    c.apply(text, style, box);
    EXPECT_TRUE(mesh.update(rig.layout(), text, style, box)) << c.what;
    EXPECT_EQ(mesh.layoutCount(), ++layouts) << c.what;
    EXPECT_FALSE(mesh.update(rig.layout(), text, style, box)) << c.what;
  }

  rig.text.glyphs().clear();  // quads would point at freed pages
  EXPECT_TRUE(mesh.update(rig.layout(), text, style, box));
  EXPECT_EQ(mesh.layoutCount(), ++layouts);
  EXPECT_EQ(mesh.result().fill.front().texture, rig.text.glyphs().pageTexture(0));
}

TEST_F(Mesh, AColourChangeRecoloursWithoutLayingOut) {
  style.outline.width = 2;
  style.shadow.offset = {3, 3};
  mesh.update(rig.layout(), "<color=#00FF00>Go</color> on", style, {300, 60});
  style.color = {1, 0, 0, 0.5f};
  style.outline.color = {0, 0, 1, 1};
  style.shadow.color = {0, 1, 1, 1};
  EXPECT_TRUE(mesh.update(rig.layout(), "<color=#00FF00>Go</color> on", style, {300, 60}));
  EXPECT_EQ(mesh.layoutCount(), 1);
  const auto& fill = mesh.result().fill;
  ASSERT_EQ(fill.size(), 4u);
  int green = 0, red = 0;
  for (const TextQuad& q : fill) {
    green += q.color == Color{0, 1, 0, 0.5f};
    red += q.color == style.color;
  }
  EXPECT_EQ(green, 2);
  EXPECT_EQ(red, 2);
  EXPECT_EQ(mesh.result().outline.front().color, style.outline.color);
  EXPECT_EQ(mesh.result().shadow.front().color, style.shadow.color);
}

TEST_F(Mesh, EmitsShadowThenOutlineThenFillOnWholePixelsWithAlpha) {
  style.color = {1, 1, 1, 1};
  style.outline = {{0, 0, 1, 1}, 2};
  style.shadow = {{0, 0, 0, 0.8f}, {3, 3}};
  mesh.update(rig.layout(), "Hey you", style, {300, 60});
  DrawList list;
  mesh.emit(list, {DrawPass::Ui, {}, 0}, {10.4f, 20.6f}, 0.5f);
  EXPECT_EQ(list.itemCount(), 3u) << "one mesh per layer on a single page";
  list.sort();
  list.submit(*rig.device);
  ASSERT_EQ(rig.device->draws.size(), 1u) << "layers share the page, so they batch";
  const auto& v = rig.device->draws[0].vertices;
  ASSERT_EQ(v.size(), 3u * 6 * 4);
  for (size_t i = 0; i < v.size(); ++i) {
    const Color expected = i < 24   ? Color{0, 0, 0, 0.4f}
                           : i < 48 ? Color{0, 0, 1, 0.5f}
                                    : Color{1, 1, 1, 0.5f};
    ASSERT_EQ(v[i].color, expected) << i;
    ASSERT_EQ(v[i].x, std::floor(v[i].x));
    ASSERT_EQ(v[i].y, std::floor(v[i].y));
  }
  // The top-left rounds to (10, 21) and quads keep their offsets.
  const TextQuad& q = mesh.result().fill.front();
  EXPECT_EQ(v[48].x, 10 + q.x0);
  EXPECT_EQ(v[48].y, 21 + q.y0);

  DrawList hidden;
  mesh.emit(hidden, {}, {0, 0}, 0);
  EXPECT_EQ(hidden.itemCount(), 0u);
}

TEST_F(Mesh, ATransformedEmitMapsBoxPixelsAndAPlainMoveStaysSharp) {
  mesh.update(rig.layout(), "Go", style, {200, 60});
  const TextQuad& q = mesh.result().fill.at(0);
  DrawList scaled;
  Affine m;
  m.a = m.d = 2;
  m.tx = 100.3f;
  m.ty = 50;
  mesh.emitTransformed(scaled, {}, m, 1);
  scaled.sort();
  scaled.submit(*rig.device);
  const auto& v = rig.device->draws.back().vertices;
  EXPECT_FLOAT_EQ(v[0].x, 100.3f + 2 * q.x0);
  EXPECT_FLOAT_EQ(v[2].y, 50 + 2 * q.y1);

  DrawList moved, plain;
  Affine shift;
  shift.tx = 10.4f;
  shift.ty = 20.6f;
  mesh.emitTransformed(moved, {}, shift, 1);
  mesh.emit(plain, {}, Vec2{10.4f, 20.6f}, 1);
  for (DrawList* l : {&moved, &plain}) {
    l->sort();
    l->submit(*rig.device);
  }
  const auto& a = rig.device->draws[rig.device->draws.size() - 2].vertices;
  const auto& b = rig.device->draws.back().vertices;
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].x, b[i].x);
    EXPECT_EQ(a[i].y, b[i].y);
  }
  EXPECT_EQ(b[0].x, 10 + q.x0);
}

TEST(TextSystem, FollowsTheRenderDevice) {
  World world;
  auto& text = world.system<TextSystem>();
  TextStyle style;
  EXPECT_GT(text.context().layout().measure("Hi", style).x, 0) << "measuring needs no device";
  TextMesh mesh;
  mesh.update(text.context().layout(), "Hi", style, {100, 50});
  EXPECT_TRUE(mesh.result().fill.empty());

  auto device = std::make_shared<test::MemoryDevice>();
  world.system<RenderSystem>().setDevice(device);
  EXPECT_TRUE(mesh.update(text.context().layout(), "Hi", style, {100, 50}));
  EXPECT_EQ(mesh.result().fill.size(), 2u);
  EXPECT_EQ(device->creates, 1);
}

}  // namespace
}  // namespace bv
