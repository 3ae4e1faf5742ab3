#include <gtest/gtest.h>

#include "engine/platform/headless/headless_platform.h"
#include "engine/ui/anim/ui_animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace bv::ui::anim {
namespace {

class Element : public UIComponentBase<Element> {};

// A 200 x 100 element at (100, 50) in a canvas, on the fixed 1/60 s clock.
struct Rig : ::testing::Test {
  Rig() {
    world.camera().viewport = letterbox(platform.screenSize());
    Object& root = world.createObject("Canvas");
    root.addComponent<Canvas>();
    Object& o = root.addChild("Element");
    o.addComponent<RectTransform>().set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {200, 100});
    o.transform().setLocalRotation(10);
    o.transform().setLocalScale({2, 2, 1});
    e = &o.addComponent<Element>();
  }
  ~Rig() override { AnimatorSettings::ignoreTimeScale = true; }

  void seconds(double s) { runSeconds(world, platform, s); }
  static Channel<Vec3>& timed(Channel<Vec3>& c, double duration, double delay = 0) {
    c.enabled = true;
    c.duration = duration;
    c.startDelay = delay;
    c.ease = Ease::Linear;
    return c;
  }
  static Channel<float>& timed(Channel<float>& c, double duration, double delay = 0) {
    c.enabled = true;
    c.duration = duration;
    c.startDelay = delay;
    c.ease = Ease::Linear;
    return c;
  }

  World world;
  HeadlessPlatform platform{1.0 / 60, {540, 960}};
  Element* e = nullptr;
};

void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(Rig, StartValuesAreRecordedOnCreationAndRestored) {
  EXPECT_EQ(e->startValues().position, (Vec3{100, 50, 0}));
  EXPECT_EQ(e->startValues().rotation, 10.0f);
  EXPECT_EQ(e->startValues().scale, (Vec3{2, 2, 1}));
  EXPECT_EQ(e->startValues().alpha, 1.0f);
  e->setPosition({0, 0, 0});
  e->setRotation(0);
  e->setScale({1, 1, 1});
  e->setAlpha(0.25f);
  e->resetToStartValues();
  EXPECT_EQ(e->position(), (Vec3{100, 50, 0}));
  EXPECT_EQ(e->elementObject().getComponent<RectTransform>()->anchoredPosition(), (Vec2{100, 50}));
  EXPECT_EQ(e->rotation(), 10.0f);
  EXPECT_EQ(e->scale(), (Vec3{2, 2, 1}));
  EXPECT_EQ(e->alpha(), 1.0f);
}

TEST_F(Rig, ShowJumpsToFromAtOnceAndArrivesAtTheStartValues) {
  UIAnimation a;
  timed(a.move, 0.5).from = {0, -300, 0};
  timed(a.scale, 0.5, 0.25).from = {0.5f, 0.5f, 1};  // waits a quarter second at its from-value
  timed(a.fade, 0.25).from = 0;
  playShowHide(*e, a);
  expectNear(e->position(), {100, -250, 0});
  expectNear(e->scale(), {1, 1, 1});
  EXPECT_EQ(e->alpha(), 0.0f);
  seconds(0.25);
  expectNear(e->position(), {100, -100, 0});
  expectNear(e->scale(), {1, 1, 1});
  EXPECT_NEAR(e->alpha(), 1.0f, 1e-5f);
  seconds(0.25);
  expectNear(e->position(), {100, 50, 0});
  expectNear(e->scale(), {1.5f, 1.5f, 1});
  seconds(0.25);
  EXPECT_EQ(e->scale(), (Vec3{2, 2, 1}));
  EXPECT_FALSE(isAnimating(*e, AnimationType::Show));
}

TEST_F(Rig, HideGoesFromTheStartValuesAndDisabledChannelsAreReset) {
  e->setRotation(45);  // left over from something else
  UIAnimation a;
  a.type = AnimationType::Hide;
  timed(a.fade, 0.2).to = 0;
  timed(a.scale, 0.2).to = {0, 0, 1};
  playShowHide(*e, a);
  EXPECT_EQ(e->rotation(), 10.0f);
  EXPECT_EQ(e->alpha(), 1.0f);
  EXPECT_TRUE(isAnimating(*e, AnimationType::Hide));
  EXPECT_FALSE(isAnimating(*e, AnimationType::Show));
  seconds(0.2);
  EXPECT_EQ(e->alpha(), 0.0f);
  EXPECT_EQ(e->scale(), (Vec3{0, 0, 1}));
}

TEST_F(Rig, StoppingAKindCompletesOnlyThatKind) {
  UIAnimation show;
  timed(show.move, 1).from = {-500, 0, 0};
  UIAnimation punch;
  punch.type = AnimationType::Punch;
  timed(punch.rotate, 1).punch = 30;
  playShowHide(*e, show);
  playPunch(*e, punch);
  seconds(0.1);
  EXPECT_EQ(stopAnimations(*e, AnimationType::Show), 1);
  EXPECT_EQ(e->position(), (Vec3{100, 50, 0}));  // completed: at its end value
  EXPECT_TRUE(isAnimating(*e, AnimationType::Punch));
  EXPECT_NE(e->rotation(), 10.0f);
}

TEST_F(Rig, PunchShakesAroundTheStartAndEndsOnIt) {
  e->setScale({3, 3, 1});
  UIAnimation a;
  a.type = AnimationType::Punch;
  timed(a.scale, 0.3).punch = {0.2f, 0.2f, 0};
  a.scale.ease = Ease::OutQuad;
  a.fade.enabled = true;  // a punch never fades
  a.fade.duration = 0.3;
  playPunch(*e, a);
  EXPECT_EQ(e->scale(), (Vec3{2, 2, 1}));  // put back before the punch
  seconds(0.05);
  EXPECT_GT(e->scale().x, 2.0f);
  seconds(0.25);
  EXPECT_EQ(e->scale(), (Vec3{2, 2, 1}));
  EXPECT_EQ(e->elementObject().getComponent<CanvasGroup>(), nullptr);
}

TEST_F(Rig, StateMovesFromTheStartByItsOffset) {
  e->setPosition({0, 0, 0});
  UIAnimation a;
  a.type = AnimationType::State;
  timed(a.move, 0.1).by = {0, -10, 0};
  timed(a.scale, 0.1).by = {-0.5f, -0.5f, 0};
  timed(a.fade, 0.1).by = -0.25f;
  playState(*e, a);
  EXPECT_EQ(e->position(), (Vec3{100, 50, 0}));
  seconds(0.1);
  EXPECT_EQ(e->position(), (Vec3{100, 40, 0}));
  EXPECT_EQ(e->scale(), (Vec3{1.5f, 1.5f, 1}));
  EXPECT_FLOAT_EQ(e->alpha(), 0.75f);
}

TEST_F(Rig, EdgeDirectionsTakeTheElementJustOutOfTheCanvas) {
  // The canvas is 1080 x 1920 around the origin; at its start the element (200 x 100 at
  // (100, 50), drawn at scale 2, upright) spans x -100..300 and y -50..150.
  e->setRotation(0);
  e->updateStartValues();
  const Rect canvas = Canvas::referenceRect();
  struct Case {
    MoveDirection d;
    Vec3 offset;
  };
  const Case cases[] = {
      {MoveDirection::Left, {canvas.xMin() - (100 + 200), 0, 0}},
      {MoveDirection::Right, {canvas.xMax() - (100 - 200), 0, 0}},
      {MoveDirection::Top, {0, canvas.yMax() - (50 - 100), 0}},
      {MoveDirection::Bottom, {0, canvas.yMin() - (50 + 100), 0}},
  };
  e->setPosition({-300, 0, 0});  // measured from the start position, wherever it is now
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.d));
    expectNear(directionOffset(*e, c.d), c.offset);
  }
}

TEST_F(Rig, RealTimeUnlessThePackFollowsTheTimeScale) {
  UIAnimation a;
  timed(a.fade, 0.2).from = 0;
  world.clock().setTimeScale(0);
  playShowHide(*e, a);
  seconds(0.2);
  EXPECT_EQ(e->alpha(), 1.0f) << "paused game, UI still moves";

  AnimatorSettings::ignoreTimeScale = false;
  playShowHide(*e, a);
  seconds(0.2);
  EXPECT_EQ(e->alpha(), 0.0f);
  world.clock().setTimeScale(1);
  seconds(0.2);
  EXPECT_EQ(e->alpha(), 1.0f);
}

TEST_F(Rig, TweensDieWithTheElement) {
  UIAnimation a;
  timed(a.move, 1).from = {0, 100, 0};
  playShowHide(*e, a);
  world.destroy(e->elementObject());
  e = nullptr;
  seconds(0.1);
  EXPECT_EQ(world.tweens().count(), 0u);
}

}  // namespace
}  // namespace bv::ui::anim
