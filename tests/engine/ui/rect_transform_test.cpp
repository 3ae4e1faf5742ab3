#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/tweens.h"
#include "tests/engine/ui/ui_rig.h"

namespace bv::ui {
namespace {

using test::UiRig;

struct RectCase {
  const char* what;
  Vec2 parentPivot;
  Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
  Rect rect;      // expected, in the child's local space
  Vec2 localPos;  // expected Transform position in the parent's space
};

// Test output names the case instead of dumping its bytes.
void PrintTo(const RectCase& c, std::ostream* os) { *os << c.what; }

// The parent is 400 x 200.
const RectCase kRectCases[] = {
    {"pinned centre",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {10, 20},
     {100, 50},
     {-50, -25, 100, 50},
     {10, 20}},
    {"pinned top-left, pivot top-left",
     {0.5f, 0.5f},
     {0, 1},
     {0, 1},
     {0, 1},
     {5, -5},
     {100, 50},
     {0, -50, 100, 50},
     {-195, 95}},
    {"pinned bottom-right corner",
     {0.5f, 0.5f},
     {1, 0},
     {1, 0},
     {0.5f, 0.5f},
     {0, 0},
     {40, 40},
     {-20, -20, 40, 40},
     {200, -100}},
    {"full stretch",
     {0.5f, 0.5f},
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     {-200, -100, 400, 200},
     {0, 0}},
    {"stretch with 20 margins",
     {0.5f, 0.5f},
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-40, -40},
     {-180, -80, 360, 160},
     {0, 0}},
    {"top bar stretched across, pivot top",
     {0.5f, 0.5f},
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, -10},
     {-20, 80},
     {-190, -80, 380, 80},
     {0, 90}},
    {"stretch, pivot bottom-left, offset",
     {0.5f, 0.5f},
     {0, 0},
     {1, 1},
     {0, 0},
     {10, 10},
     {-20, -20},
     {0, 0, 380, 180},
     {-190, -90}},
    {"pivot on the right edge",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {1, 0.5f},
     {0, 0},
     {100, 100},
     {-100, -50, 100, 100},
     {0, 0}},
    {"parent pivot bottom-left",
     {0, 0},
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     {-200, -100, 400, 200},
     {200, 100}},
    {"anchors at 25%..75% across",
     {0.5f, 0.5f},
     {0.25f, 0.5f},
     {0.75f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {0, 30},
     {-100, -15, 200, 30},
     {0, 0}},
};

class RectCases : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectCases, RectAndPositionFollowAnchorsAndPivot) {
  const RectCase& c = GetParam();
  UiRig rig;
  Canvas& canvas = rig.makeCanvas();
  Object& parent =
      UiRig::rect(canvas.object(), "parent", {0.5f, 0.5f}, {0.5f, 0.5f}, c.parentPivot, {0, 0}, {400, 200});
  Object& child = UiRig::rect(parent, "child", c.anchorMin, c.anchorMax, c.pivot, c.pos, c.sizeDelta);
  auto* rt = child.getComponent<RectTransform>();
  EXPECT_EQ(rt->rect(), c.rect) << c.what;
  EXPECT_FLOAT_EQ(child.transform().localPosition().x, c.localPos.x) << c.what;
  EXPECT_FLOAT_EQ(child.transform().localPosition().y, c.localPos.y) << c.what;
  // Offsets describe the same rect; writing them back must not move anything.
  rt->setOffsets(rt->offsetMin(), rt->offsetMax());
  EXPECT_EQ(rt->rect(), c.rect) << c.what;
  EXPECT_EQ(rt->anchoredPosition(), c.pos) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, RectCases, ::testing::ValuesIn(kRectCases));

TEST(RectTransform, CanvasRootCoversTheReferenceScreen) {
  UiRig rig;
  Canvas& canvas = rig.makeCanvas();
  EXPECT_EQ(canvas.getComponent<RectTransform>()->rect(), (Rect{-540, -960, 1080, 1920}));
}

TEST(RectTransform, ParentChangesReachTheWholeSubtreeAtOnce) {
  UiRig rig;
  Canvas& canvas = rig.makeCanvas();
  Object& panel = UiRig::box(canvas.object(), "panel", {0, 0}, {400, 200});
  Object& inner = UiRig::rect(panel, "inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
  Object& corner = UiRig::rect(inner, "corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});

  panel.getComponent<RectTransform>()->setSizeDelta({600, 300});
  EXPECT_EQ(inner.getComponent<RectTransform>()->rect(), (Rect{-280, -130, 560, 260}));
  const Vec3 c = corner.transform().position();
  EXPECT_FLOAT_EQ(c.x, 280);
  EXPECT_FLOAT_EQ(c.y, 130);
}

TEST(RectTransform, SetSizeWithCurrentAnchorsKeepsTheAnchors) {
  UiRig rig;
  Canvas& canvas = rig.makeCanvas();
  Object& panel = UiRig::box(canvas.object(), "panel", {0, 0}, {400, 200});
  Object& bar = UiRig::rect(panel, "bar", {0.25f, 0}, {0.75f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* rt = bar.getComponent<RectTransform>();
  rt->setSizeWithCurrentAnchors(Axis::Horizontal, 300);
  rt->setSizeWithCurrentAnchors(Axis::Vertical, 50);
  EXPECT_EQ(rt->sizeDelta(), (Vec2{100, -150}));
  EXPECT_EQ(rt->size(), (Vec2{300, 50}));
  EXPECT_EQ(rt->anchorMin(), (Vec2{0.25f, 0}));
}

TEST(RectTransform, TransformTweensStillWorkOnUiObjects) {
  UiRig rig;
  Canvas& canvas = rig.makeCanvas();
  Object& panel = UiRig::box(canvas.object(), "panel", {0, 0}, {400, 200});
  Object& btn = UiRig::box(panel, "btn", {100, 0}, {100, 50});
  auto* rt = btn.getComponent<RectTransform>();

  // Scale and rotation belong to the Transform; layout passes leave them alone.
  tw::scale(btn, 2.0f, 0.5);
  tw::rotate(btn, 90.0f, 0.5);
  // Position moved straight on the Transform reads back as anchoredPosition.
  tw::moveLocal(btn, {100, 60, 0}, 0.5);
  rig.seconds(0.6);
  panel.getComponent<RectTransform>()->setSizeDelta({500, 200});  // a layout pass over the subtree

  EXPECT_FLOAT_EQ(btn.transform().localScale().x, 2);
  EXPECT_FLOAT_EQ(btn.transform().localRotation(), 90);
  EXPECT_NEAR(rt->anchoredPosition().x, 100, 1e-4);
  EXPECT_NEAR(rt->anchoredPosition().y, 60, 1e-4);
  // Corners turn around the pivot: 100 x 50 scaled 2 and turned 90 degrees is 100 wide, 200 tall.
  const Rect b = rt->worldBounds();
  EXPECT_NEAR(b.width, 100, 1e-3);
  EXPECT_NEAR(b.height, 200, 1e-3);
  EXPECT_NEAR(b.center().x, 100, 1e-3);
  EXPECT_NEAR(b.center().y, 60, 1e-3);
}

TEST(RectTransform, ReparentedObjectsTakeTheirNewParentsLayoutOnTheNextCanvasPass) {
  UiRig rig;
  Canvas& canvas = rig.makeCanvas();
  Object& a = UiRig::box(canvas.object(), "a", {-200, 0}, {100, 100});
  Object& b = UiRig::box(canvas.object(), "b", {200, 0}, {300, 300});
  Object& child = UiRig::rect(a, "child", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  UiRig::fill(child, Color::white());
  child.setParent(&b, false);
  canvas.raycastGraphic({0, 0});  // any walk applies layout
  EXPECT_EQ(child.getComponent<RectTransform>()->rect(), (Rect{-150, -150, 300, 300}));
  EXPECT_FLOAT_EQ(child.transform().position().x, 200);
}

}  // namespace
}  // namespace bv::ui
