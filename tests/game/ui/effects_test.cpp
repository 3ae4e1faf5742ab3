#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/text.h"
#include "game/ui/count_down.h"
#include "game/ui/entrance_effects.h"
#include "game/ui/looping_effects.h"
#include "tests/game/ui/ui_rig.h"

namespace brightvale::test {
namespace {

TEST(CountDownTimeGroup, FormatsWholeHoursMinutesAndSeconds) {
  const std::pair<double, const char*> cases[] = {
      {90.5, "00:01:30"}, {360000, "100:00:00"}, {3599.99, "00:59:59"},
      {3600, "01:00:00"}, {0, "00:00:00"},       {-3, "00:00:00"},
  };
  for (const auto& [t, text] : cases) EXPECT_EQ(CountDownTimeGroup::FormatCountdown(t), text) << t;
}

struct Countdown : UiRig {
  explicit Countdown(double dt) : UiRig(dt) {
    bv::Object& o = element("Spin");
    label = &o.addChild("Time").addComponent<bv::ui::Text>();
    fill = &o.addComponent<bv::ui::Image>();
    c = &o.addComponent<CountDownTimeGroup>();
    c->UseText = true;
    c->timeTxt = label;
    c->UseImage = true;
    c->timeImg = fill;
    c->InitCallBack([this](Config::COUNTDOWN_TIME_TYPE t) {
      ends.push_back(frame());
      EXPECT_EQ(t, Config::COUNTDOWN_TIME_TYPE::END);
    });
    o.setActive(true);
  }
  bv::ui::Text* label;
  bv::ui::Image* fill;
  CountDownTimeGroup* c;
  std::vector<int> ends;
};

TEST(CountDownTimeGroup, EndsExactlyWhenItsGameTimeIsUp) {
  for (const double dt : {0.25, 1.0 / 60}) {
    SCOPED_TRACE(dt);
    Countdown rig(dt);
    rig.c->InitCountDownTimeGroup(90.5);
    EXPECT_EQ(rig.label->text(), "00:01:30");
    rig.c->StartCountDownTime();
    const int due = static_cast<int>(std::lround(90.5 / dt));
    rig.untilFrame(due - 1);
    EXPECT_TRUE(rig.ends.empty());
    EXPECT_EQ(rig.label->text(), "00:00:00");  // under a second left
    EXPECT_GT(rig.fill->fillAmount(), 0.0f);
    rig.frames(3);
    EXPECT_EQ(rig.ends, std::vector<int>{due});
    EXPECT_EQ(rig.c->countTime, 0.0);
    EXPECT_FALSE(rig.c->isStartCountTime);
    EXPECT_EQ(rig.fill->fillAmount(), 0.0f);
  }
}

TEST(CountDownTimeGroup, FillFollowsEveryFrameAndStoppingHolds) {
  Countdown rig(0.1);
  rig.c->InitCountDownTimeGroup(10);
  rig.c->StartCountDownTime();
  rig.frames(25);
  EXPECT_NEAR(rig.fill->fillAmount(), 0.75f, 1e-5f);
  EXPECT_EQ(rig.label->text(), "00:00:07");
  rig.c->StopCountDownTime();
  rig.frames(20);
  EXPECT_NEAR(rig.c->countTime, 7.5, 1e-9);
  // Paused game: the countdown is game time.
  rig.c->StartCountDownTime();
  rig.world.clock().setTimeScale(0);
  rig.frames(20);
  EXPECT_NEAR(rig.c->countTime, 7.5, 1e-9);
}

TEST(CountDownTimeGroupFake, CountsDownFromProgramStartAndStartsOver) {
  const std::pair<double, const char*> cases[] = {
      {0, "47:40:00"},      {1, "47:39:59"},      {1.5, "47:39:58"},
      {171599, "00:00:01"}, {171600, "47:40:00"}, {171601.5, "47:40:00"},
  };
  for (const auto& [t, text] : cases) EXPECT_EQ(CountDownTimeGroupFake::TextAt(t), text) << t;

  UiRig rig(0.25);
  bv::Object& o = rig.element("Offer");
  auto& fake = o.addComponent<CountDownTimeGroupFake>();
  fake.txtTime = &o.addComponent<bv::ui::Text>();
  o.setActive(true);
  EXPECT_EQ(fake.txtTime->text(), "47:40:00");  // at once
  rig.frames(3);
  EXPECT_EQ(fake.txtTime->text(), "47:40:00");
  rig.frames(1);
  EXPECT_EQ(fake.txtTime->text(), "47:39:59");
  rig.world.clock().setTimeScale(0);  // real time
  rig.frames(8);
  EXPECT_EQ(fake.txtTime->text(), "47:39:57");
}

TEST(ScaleTransision, GrowsInAFifthOfASecondAndShrinksAway) {
  UiRig rig(0.05);
  rig.frames();
  bv::Object& o = rig.element("Badge");
  o.addComponent<ScaleTransision>();
  o.setActive(true);  // between frames: the first step uses the last frame's time
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 0.25f);
  rig.frames(3);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.0f);
  rig.frames(3);
  EXPECT_EQ(o.transform().localScale(), bv::Vec3::one());

  o.getComponent<ScaleTransision>()->Disable();
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 0.75f);
  rig.frames(3);
  EXPECT_TRUE(o.activeSelf());
  rig.frames(1);
  EXPECT_FALSE(o.activeSelf());
  EXPECT_EQ(o.transform().localScale(), (bv::Vec3{0, 0, 0}));
}

TEST(AnimUIMove, JumpsAFrameLaterAndMovesAfterATenth) {
  UiRig rig(0.05);
  bv::Object& o = rig.element("Arrow", {0, 0});
  auto& m = o.addComponent<AnimUIMove>();
  m.posFrom = {-200, 0};
  m.posTo = {200, 0};
  m.timeMove = 0.4f;
  auto* rt = o.getComponent<bv::ui::RectTransform>();
  o.setActive(true);
  EXPECT_EQ(rt->anchoredPosition(), (bv::Vec2{0, 0}));
  rig.frames(1);
  EXPECT_EQ(rt->anchoredPosition(), (bv::Vec2{-200, 0}));
  rig.frames(2);  // the 0.1 s pause
  EXPECT_EQ(rt->anchoredPosition(), (bv::Vec2{-200, 0}));
  rig.frames(4);  // half way
  EXPECT_NEAR(rt->anchoredPosition().x, 0, 1e-3f);
  rig.frames(4);
  EXPECT_EQ(rt->anchoredPosition(), (bv::Vec2{200, 0}));
  m.StartAnimation();  // replays
  rig.frames(1);
  EXPECT_EQ(rt->anchoredPosition(), (bv::Vec2{-200, 0}));
}

// A shown view with an icon and a light: the effects start once the view has shown.
struct EffectsRig : UiRig {
  EffectsRig() : UiRig(0.05) {
    bv::Object& o = element("Panel");
    view = &o.addComponent<BBUIView>();
    view->UseShowBehavior = true;
    view->ShowBehavior.uIAnimationData = preset("show", showScale(0.2));
    icon = &o.addChild("Icon");
    light = &o.addChild("Light");
    auto& ib = o.addComponent<IconButtonEffect>();
    ib.view = view;
    ib.iconEffect = icon;
    auto& bl = o.addComponent<BackLightRotateEffect>();
    bl.view = view;
    bl.objBackLight = light;
    o.setActive(true);
    frames();  // Start subscribes
  }
  BBUIView* view;
  bv::Object* icon;
  bv::Object* light;
};

TEST(LoopingEffects, StartWhenTheViewHasShownAndLoop) {
  EffectsRig rig;
  rig.frames(10);
  EXPECT_EQ(rig.icon->transform().localScale(), bv::Vec3::one());
  EXPECT_EQ(rig.light->transform().localRotation(), 0.0f);
  rig.view->ShowView();
  rig.frames(7);  // 0.3 s + a frame: shown
  rig.frames(8);  // 0.4 s later the icon is at its top scale, the light a little more than a turn of 36
  EXPECT_NEAR(rig.icon->transform().localScale().x, 1.1f, 1e-4f);
  const float turned = rig.light->transform().localRotation();
  rig.frames(20);  // one second: 90 degrees more, steadily
  EXPECT_NEAR(rig.light->transform().localRotation() - turned, 90.0f, 1e-3f);
  rig.frames(200);
  EXPECT_TRUE(rig.world.tweens().count() >= 2) << "both loop for ever";
  // Showing again restarts them instead of stacking a second loop.
  const size_t running = rig.world.tweens().count();
  rig.view->ShowView();
  rig.frames(10);
  EXPECT_EQ(rig.world.tweens().count(), running);
}

TEST(LoopingEffects, DestroyingAnEffectClearsTheViewsShowHandlers) {
  EffectsRig rig;
  EXPECT_EQ(rig.view->ShowBehavior.onCallback_Completed.size(), 2u);
  rig.world.destroy(*rig.view->object().getComponent<IconButtonEffect>());
  rig.frames();
  EXPECT_EQ(rig.view->ShowBehavior.onCallback_Completed.size(), 0u);
}

TEST(LoopingEffects, IconNotificationPunchesAfterARandomPause) {
  UiRig rig(0.05);
  rig.world.random().seed(7);
  bv::Object& o = rig.element("Badge");
  o.addComponent<IconNotification>();
  o.setActive(true);
  rig.frames(2);
  bool moved = false;
  for (int i = 0; i < 100 && !moved; ++i) {  // the pause is at most 2 s
    rig.frames();
    moved = o.transform().localScale() != bv::Vec3::one();
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(rig.world.tweens().count(), 1u);
  o.getComponent<IconNotification>()->ShowAnimation();
  EXPECT_EQ(rig.world.tweens().count(), 1u);
}

}  // namespace
}  // namespace brightvale::test
