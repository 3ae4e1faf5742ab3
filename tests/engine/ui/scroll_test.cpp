#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/scroll_math.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/ui/ui_rig.h"

namespace bv::ui {
namespace {

using test::UiRig;

// A 600 x 800 view at the canvas centre (300 x 400 px, y 280..680 on screen) over a
// 3000 tall list anchored at its top.
struct ScrollFixture : ::testing::Test {
  UiRig rig;
  Canvas& canvas = rig.makeCanvas();
  Object& view = UiRig::box(canvas.object(), "scroll", {0, 0}, {600, 800});
  ScrollRect& scroll = view.addComponent<ScrollRect>();
  Object& content = UiRig::rect(view, "content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 3000});
  RectTransform& contentRt = *content.getComponent<RectTransform>();

  void SetUp() override {
    UiRig::fill(view, {0.2f, 0.2f, 0.2f, 1});
    scroll.setContent(&contentRt);
  }
  float y() const { return contentRt.anchoredPosition().y; }
  // A drag from `from` by `by` screen pixels in `steps` frames, then released.
  void drag(Vec2 from, Vec2 by, int steps, bool release = true) {
    rig.input.press(from);
    rig.frames(1);
    for (int i = 1; i <= steps; ++i) {
      rig.input.dragTo(from + by * (static_cast<float>(i) / steps));
      rig.frames(1);
    }
    if (release) {
      rig.input.release(from + by);
      rig.frames(1);
    }
  }
};

TEST_F(ScrollFixture, DragOnAButtonScrollsTheListAndTheButtonDoesNotClick) {
  Object& btnObj = UiRig::rect(content, "btn", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {400, 120});
  UiRig::fill(btnObj, Color::white());
  int clicks = 0;
  btnObj.addComponent<Button>().onClick.add([&] { ++clicks; });
  const Vec2 onButton = canvas.canvasToScreen({0, 400 - 100});

  rig.input.tap(onButton);
  rig.frames(1);
  EXPECT_EQ(clicks, 1) << "a plain tap still clicks";

  // 20 px steps: the drag starts at the first step (past the 12 px threshold).
  drag(onButton, {0, -100}, 5, false);
  EXPECT_NEAR(y(), 80 / canvas.scale(), 1e-3) << "moved with the finger since the drag began";
  EXPECT_EQ(btnObj.getComponent<Button>()->currentState(), Selectable::State::Normal);
  rig.input.release(onButton + Vec2{0, -100});
  rig.frames(1);
  EXPECT_EQ(clicks, 1) << "a drag is not a click";
  EXPECT_GT(y(), 160) << "and the list glides on after the release";
}

TEST_F(ScrollFixture, ElasticEdgeGivesWayThenSpringsBackWithoutOvershoot) {
  const Vec2 mid = canvas.canvasToScreen({0, 0});
  drag(mid, {0, 100}, 5, false);  // pulled down past the top by 80 px = 160 units
  EXPECT_NEAR(y(), -rubberDelta(160, 800), 1e-3);
  rig.frames(30);  // held still: the drag's speed dies down
  const float pulled = y();
  rig.input.release(mid + Vec2{0, 100});
  rig.frames(6);  // 0.1 s
  EXPECT_GT(y(), pulled * 0.5f) << "more than half way back after the elasticity time";
  float prev = y();
  for (int i = 0; i < 24; ++i) {
    rig.frames(1);
    EXPECT_LE(y(), 0.0f) << "never past the edge";
    EXPECT_GE(y(), prev) << "never turns back";
    prev = y();
  }
  EXPECT_GT(y(), -0.5f) << "home within half a second";
  rig.seconds(1);
  EXPECT_NEAR(y(), 0, 1e-3);
  EXPECT_EQ(scroll.velocity(), (Vec2{0, 0}));
}

TEST_F(ScrollFixture, ClampedContentStopsAtTheEdge) {
  scroll.setMovement(ScrollRect::Movement::Clamped);
  drag(canvas.canvasToScreen({0, 0}), {0, 100}, 5);
  EXPECT_NEAR(y(), 0, 1e-4);
}

TEST_F(ScrollFixture, InertiaGlidesAndDeceleratesByTheRatePerSecond) {
  // A quick upward flick in the middle of the list.
  contentRt.setAnchoredPosition({0, 600});
  drag(canvas.canvasToScreen({0, -100}), {0, -150}, 3, false);
  rig.input.release(canvas.canvasToScreen({0, -100}) + Vec2{0, -150});
  rig.frames(1);
  const float v0 = scroll.velocity().y;
  const float y0 = y();
  ASSERT_GT(v0, 100) << "upward flick moves the content up";
  rig.frames(60);
  EXPECT_NEAR(scroll.velocity().y / v0, 0.135f, 1e-4) << "13.5% left after one second";
  // Gliding distance: v0 * (r^1 - 1) / ln r, the integral of the decay, to within a frame's error.
  const float expected = v0 * (0.135f - 1) / std::log(0.135f);
  EXPECT_NEAR(y() - y0, expected, expected * 0.03f);

  // A touch stops the glide where it is.
  const float before = y();
  rig.input.press(canvas.canvasToScreen({0, 0}));
  rig.frames(1);
  EXPECT_EQ(scroll.velocity(), (Vec2{0, 0}));
  rig.frames(10);
  EXPECT_FLOAT_EQ(y(), before + 0) << "no glide after the press";
  rig.input.release();
  rig.frames(1);
}

TEST_F(ScrollFixture, GlideComesToRestBelowOneUnitPerSecond) {
  contentRt.setAnchoredPosition({0, 1000});
  scroll.setVelocity({0, 300});
  rig.seconds(5);
  EXPECT_EQ(scroll.velocity(), (Vec2{0, 0}));
  const float rest = y();
  rig.frames(30);
  EXPECT_EQ(y(), rest);
}

TEST_F(ScrollFixture, NormalizedPositionRunsFromTopOneToBottomZero) {
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
  scroll.setVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(y(), 2200);
  scroll.setVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(y(), 1100);
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0.5f);

  // A list shorter than its view rests at the top whatever is asked.
  contentRt.setSizeDelta({0, 300});
  rig.frames(60);
  EXPECT_NEAR(y(), 0, 1e-3);
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
}

TEST_F(ScrollFixture, ScrollToChildPutsItsTopAtTheViewTopWithinRange) {
  Object& a = UiRig::rect(content, "a", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -1500}, {100, 100});
  Object& last = UiRig::rect(content, "last", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -2900}, {100, 100});
  scroll.scrollToChild(*a.getComponent<RectTransform>());
  EXPECT_FLOAT_EQ(y(), 1500);
  scroll.scrollToChild(*last.getComponent<RectTransform>());
  EXPECT_FLOAT_EQ(y(), 2200) << "clamped to the end of the list";
}

TEST_F(ScrollFixture, TheWheelScrollsOverTheListAndOverItsButtonsWithinBounds) {
  Object& btnObj = UiRig::rect(content, "btn", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {400, 120});
  UiRig::fill(btnObj, Color::white());
  btnObj.addComponent<Button>();
  scroll.setWheelStep(100);
  const struct {
    Vec2 at;  // canvas point under the mouse
    float notches;
    float y;  // content position after the turn
  } steps[] = {
      {{0, 300}, -3, 300},  // down three notches, over the button
      {{200, 0}, -1, 400},  // over the list's own background
      {{0, 0}, 2, 200},     // back up
      {{0, 0}, 5, 0},       // never past the top
      {{0, 0}, -40, 2200},  // nor past the end (3000 - 800)
      {{0, 600}, 3, 2200},  // outside the view: nothing under the mouse scrolls
  };
  for (const auto& st : steps) {
    rig.input.scroll(canvas.canvasToScreen(st.at), {0, st.notches});
    rig.frames(1);
    EXPECT_NEAR(y(), st.y, 1e-3) << st.notches;
  }
}

TEST(ScrollMath, SmoothDampConvergesWithoutOvershootAndRubberBandIsBounded) {
  float v = 0, x = 100;
  for (int i = 0; i < 120; ++i) {
    const float next = smoothDamp(x, 0, v, 0.1f, 1.0f / 60);
    EXPECT_LE(next, x);
    EXPECT_GE(next, 0);
    x = next;
  }
  EXPECT_NEAR(x, 0, 1e-3);
  EXPECT_FLOAT_EQ(rubberDelta(0, 800), 0);
  EXPECT_LT(rubberDelta(1e6f, 800), 800);
  EXPECT_FLOAT_EQ(rubberDelta(-100, 800), -rubberDelta(100, 800));
  EXPECT_LT(rubberDelta(100, 800), 100);
}

}  // namespace
}  // namespace bv::ui
