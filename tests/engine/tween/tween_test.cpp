#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/base/log.h"
#include "tests/engine/tween/tween_rig.h"

namespace bv::test {
namespace {

TEST(TweenTiming, StartsAndCompletesOnTheFrameTheirTimeIsReached) {
  struct Case {
    double dt, duration, delay;
    int startFrame, completeFrame;
  };
  const Case cases[] = {
      {0.1, 0.3, 0, 1, 3},          {1.0 / 60, 0.3, 0, 1, 18},
      {1.0 / 60, 0.5, 0, 1, 30},    {1.0 / 30, 1.0, 0, 1, 30},
      {0.25, 1.0, 0, 1, 4},         {0.1, 0.7, 0, 1, 7},
      {1.0 / 60, 0.1, 0, 1, 6},     {0.1, 0.3, 0.1, 1, 4},
      {1.0 / 60, 0.3, 0.2, 12, 30}, {1.0 / 60, 0.05, 0.25, 15, 18},
      {1.0 / 60, 0.2, 0.3, 18, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt << " duration " << c.duration << " delay " << c.delay);
    Rig r;
    int startedAt = 0, completedAt = 0;
    r.toX(5, c.duration).setDelay(c.delay).onStart([&] { startedAt = r.frame; }).onComplete([&] {
      completedAt = r.frame;
    });
    for (int f = 1; f < c.completeFrame; ++f) {
      r.step(c.dt);
      ASSERT_EQ(completedAt, 0) << "completed early, on update " << r.frame;
      ASSERT_LT(r.x, 5.0f);
    }
    r.step(c.dt);
    EXPECT_EQ(startedAt, c.startFrame);
    EXPECT_EQ(completedAt, c.completeFrame);
    EXPECT_EQ(r.x, 5.0f);
    EXPECT_EQ(r.tweens.count(), 0u);
  }
}

struct FrameCase {
  const char* name;
  float x0;
  std::function<Tween(Rig&)> make;
  double dt;
  std::vector<float> expected;  // x after each update
};

const FrameCase kFrameCases[] = {
    {"OutQuad when no ease is set",
     0,
     [](Rig& r) { return r.toX(10, 1.0); },
     0.25,
     {4.375f, 7.5f, 9.375f, 10, 10}},
    {"Restart loops show the start at a loop boundary",
     0,
     [](Rig& r) { return r.linearX(1, 0.2).setLoops(2, LoopType::Restart); },
     0.1,
     {0.5f, 0, 0.5f, 1, 1}},
    {"Yoyo loops come back",
     0,
     [](Rig& r) { return r.linearX(1, 0.2).setLoops(2, LoopType::Yoyo); },
     0.1,
     {0.5f, 1, 0.5f, 0, 0}},
    {"Yoyo mirrors the ease in time",
     0,
     [](Rig& r) { return r.toX(1, 0.2).setEase(Ease::InQuad).setLoops(2, LoopType::Yoyo); },
     0.05,
     {0.0625f, 0.25f, 0.5625f, 1, 0.5625f, 0.25f, 0.0625f, 0, 0}},
    {"Incremental loops add the change each loop",
     0,
     [](Rig& r) { return r.linearX(1, 0.2).setLoops(3, LoopType::Incremental); },
     0.1,
     {0.5f, 1, 1.5f, 2, 2.5f, 3, 3}},
    {"endless Restart",
     0,
     [](Rig& r) { return r.linearX(1, 0.2).setLoops(kInfiniteLoops); },
     0.1,
     {0.5f, 0, 0.5f, 0, 0.5f, 0, 0.5f}},
    {"endless Yoyo",
     0,
     [](Rig& r) { return r.linearX(1, 0.2).setLoops(kInfiniteLoops, LoopType::Yoyo); },
     0.1,
     {0.5f, 1, 0.5f, 0, 0.5f, 1, 0.5f}},
    {"the delay comes before the first loop only",
     0,
     [](Rig& r) { return r.linearX(1, 0.2).setDelay(0.1).setLoops(2); },
     0.1,
     {0, 0.5f, 0, 0.5f, 1}},
    {"relative: end = start + given",
     2,
     [](Rig& r) { return r.linearX(3, 0.2).setRelative(); },
     0.1,
     {3.5f, 5, 5}},
    {"from: plays from the given value to the current one",
     2,
     [](Rig& r) { return r.linearX(99, 0.2).setFrom(10.0f); },
     0.1,
     {6, 2, 2}},
    {"from relative: from current + given",
     2,
     [](Rig& r) { return r.linearX(99, 0.2).setFrom(3.0f).setRelative(); },
     0.1,
     {3.5f, 2}},
    {"zero duration completes on the first update, even of zero time",
     0,
     [](Rig& r) { return r.toX(5, 0); },
     0,
     {5}},
    {"zero-duration Incremental loops stack up at once",
     1,
     [](Rig& r) { return r.toX(2, 0).setLoops(3, LoopType::Incremental); },
     0.1,
     {4}},
    {"time scale", 0, [](Rig& r) { return r.linearX(1, 1.0).setTimeScale(2); }, 0.25, {0.5f, 1}},
    {"the end value lands bit for bit", 3.3f, [](Rig& r) { return r.linearX(0.1f, 0.2); }, 0.1, {1.7f, 0.1f}},
};

TEST(TweenValues, FrameByFrame) {
  for (const FrameCase& c : kFrameCases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.x = c.x0;
    c.make(r);
    for (std::size_t f = 0; f < c.expected.size(); ++f) {
      r.step(c.dt);
      EXPECT_NEAR(r.x, c.expected[f], 1e-5) << "after update " << f + 1;
    }
    EXPECT_EQ(r.x, c.expected.back()) << "the last value is exact";
  }
}

TEST(TweenValues, VectorsAndColoursInterpolatePerComponent) {
  TweenManager tweens;
  Vec2 a{0, 0};
  Vec3 b{1, 1, 1};
  Color c = Color::clear();
  tweens.to([&] { return a; }, [&](Vec2 v) { a = v; }, Vec2{2, -4}, 1.0).setEase(Ease::Linear);
  tweens.to([&] { return b; }, [&](Vec3 v) { b = v; }, Vec3{3, 5, -1}, 1.0).setEase(Ease::Linear);
  tweens.to([&] { return c; }, [&](Color v) { c = v; }, Color::white(), 1.0).setEase(Ease::Linear);
  tweens.update(0.5, 0.5);
  EXPECT_EQ(a, (Vec2{1, -2}));
  EXPECT_EQ(b, (Vec3{2, 3, 0}));
  EXPECT_EQ(c, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  tweens.update(0.5, 0.5);
  EXPECT_EQ(b, (Vec3{3, 5, -1}));
  EXPECT_EQ(c, Color::white());
}

TEST(TweenValues, StartIsReadWhenTheDelayEndsNotAtCreation) {
  Rig r;
  r.linearX(10, 1.0).setDelay(0.5).onStart(r.note("start"));
  r.step(0.25);
  EXPECT_EQ(r.x, 0);  // untouched while waiting
  r.x = 4;
  r.step(0.25);
  EXPECT_EQ(r.trace, (std::vector<std::string>{"start@2"}));
  EXPECT_EQ(r.x, 4);
  r.step(0.5);
  EXPECT_FLOAT_EQ(r.x, 7);
}

TEST(TweenLoops, ALargeStepCrossesEveryLoopEnd) {
  Rig r;
  int steps = 0, completes = 0;
  r.linearX(1, 0.2).setLoops(3).onStepComplete([&] { ++steps; }).onComplete([&] { ++completes; });
  r.step(1.0);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(r.x, 1);

  Rig endless;
  int loops = 0;
  endless.linearX(1, 0.2).setLoops(kInfiniteLoops, LoopType::Yoyo).onStepComplete([&] { ++loops; });
  endless.step(0.1, 10);
  EXPECT_EQ(loops, 5);
  endless.step(0.9);  // 1.9 s: inside loop 9, a backward one
  EXPECT_EQ(loops, 9);
  EXPECT_NEAR(endless.x, 0.5f, 1e-5);
  EXPECT_EQ(endless.tweens.count(), 1u);
}

TEST(TweenTime, UnscaledTweensRunOnTheUnscaledStep) {
  TweenManager tweens;
  float scaled = 0, unscaled = 0;
  tweens.to([&] { return scaled; }, [&](float f) { scaled = f; }, 1, 1.0).setEase(Ease::Linear);
  tweens.to([&] { return unscaled; }, [&](float f) { unscaled = f; }, 1, 1.0)
      .setEase(Ease::Linear)
      .setUpdate(true);
  tweens.update(0, 0.5);  // the game is paused
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 0.5f);
  tweens.update(0.5, 0);
  EXPECT_EQ(scaled, 0.5f);
  EXPECT_EQ(unscaled, 0.5f);
}

TEST(TweenKinds, ValueTweensAndDelayedCalls) {
  Rig r;
  float gauge = -1;
  r.tweens.value(20, 100, 1.0, [&](float f) { gauge = f; }).setEase(Ease::Linear);
  r.step(0.25);
  EXPECT_FLOAT_EQ(gauge, 40);

  for (const double dt : {0.1, 1.0 / 60}) {
    Rig d;
    d.tweens.delayedCall(0.3, d.note("call")).onComplete(d.note("complete"));
    d.step(dt, 30);
    const int frame = dt == 0.1 ? 3 : 18;
    EXPECT_EQ(d.trace, (std::vector<std::string>{"call@" + std::to_string(frame),
                                                 "complete@" + std::to_string(frame)}));
  }

  Rig paused;
  paused.tweens.delayedCall(0.2, paused.note("ui")).setUpdate(true);
  for (int i = 0; i < 2; ++i) {
    ++paused.frame;
    paused.tweens.update(0, 0.1);
  }
  EXPECT_EQ(paused.trace, (std::vector<std::string>{"ui@2"}));
}

TEST(TweenControl, PauseHoldsTimeAndPlayResumes) {
  Rig r;
  const Tween t = r.linearX(1, 1.0);
  r.step(0.25);
  t.pause();
  EXPECT_TRUE(t.isActive());
  EXPECT_FALSE(t.isPlaying());
  r.step(0.25, 4);
  EXPECT_EQ(r.x, 0.25f);
  EXPECT_EQ(t.elapsed(), 0.25);
  t.play();
  r.step(0.25);
  EXPECT_EQ(r.x, 0.5f);
  EXPECT_EQ(t.duration(), 1.0);
}

TEST(TweenControl, RestartReplaysFromTheCapturedStart) {
  Rig r;
  std::vector<std::string>& trace = r.trace;
  const Tween t = r.linearX(1, 1.0).onStart(r.note("start"));
  r.step(0.5);
  t.restart();
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(t.elapsed(), 0);
  r.step(0.25);
  EXPECT_EQ(r.x, 0.25f);
  EXPECT_EQ(trace, (std::vector<std::string>{"start@1", "start@2"}));
}

TEST(TweenInput, BadArgumentsLogOneLineAndFallBack) {
  log::Capture capture;
  Rig r;
  const Tween negative = r.toX(5, -1);
  EXPECT_TRUE(capture.contains("using 0"));
  r.step(0.1);
  EXPECT_EQ(r.x, 5);  // a zero-length tween
  EXPECT_FALSE(negative.isActive());

  r.x = 0;
  const Tween t = r.linearX(1, 1.0).setLoops(0).setDelay(-2).setTimeScale(NAN);
  EXPECT_EQ(t.duration(), 1.0);
  EXPECT_FALSE(r.tweens.to(r.getX(), nullptr, 1, 1).isActive());
  EXPECT_FALSE(r.tweens.delayedCall(1, nullptr).isActive());

  const int before = capture.lines();
  r.tweens.update(NAN, 0.1);
  EXPECT_EQ(capture.lines(), before + 1);
  EXPECT_EQ(r.x, 0);  // a NaN step counts as no time
  r.step(0.5);
  EXPECT_EQ(r.x, 0.5f);
}

// Endless decorations come to rest at the end of the cycle they are in, looking as they did
// at the start, hold there without calling back, and go on from there when woken.
TEST(TweenAmbient, RestsAtTheEndOfItsCycleAndGoesOnWhenWoken) {
  struct Case {
    const char* name;
    LoopType type;
    double delay;
    double restAt;   // seconds of play when the rest begins
    double holdsAt;  // where it holds, x back at its start (0 to 10 over 1 s, linear)
  };
  const Case cases[] = {
      {"yoyo, outward half", LoopType::Yoyo, 0, 0.5, 2.0},   {"yoyo, way back", LoopType::Yoyo, 0, 1.5, 2.0},
      {"yoyo, second cycle", LoopType::Yoyo, 0, 2.25, 4.0},  {"restart", LoopType::Restart, 0, 0.25, 1.0},
      {"yoyo after a delay", LoopType::Yoyo, 0.5, 1.0, 2.5}, {"still waiting", LoopType::Yoyo, 1.0, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    int updates = 0;
    r.linearX(10, 1.0).setLoops(kInfiniteLoops, c.type).setDelay(c.delay).setAmbient().onUpdate([&] {
      ++updates;
    });
    const double dt = 0.05;
    int frames = static_cast<int>(std::lround(c.restAt / dt));
    r.step(dt, frames);
    r.tweens.setAmbientResting(true);
    while (r.tweens.ambientMoving() > 0 && frames < 400) {
      r.step(dt);
      ++frames;
    }
    EXPECT_NEAR(frames * dt, c.holdsAt, 1e-9);
    EXPECT_FLOAT_EQ(r.x, 0.0f);
    const int held = updates;
    r.step(dt, 40);
    EXPECT_EQ(updates, held) << "a resting tween calls nothing";
    EXPECT_FLOAT_EQ(r.x, 0.0f);
    r.tweens.setAmbientResting(false);
    r.step(dt, c.delay > c.restAt ? 14 : 4);
    EXPECT_NE(r.x, 0.0f) << "woken, it plays on";
  }
}

TEST(TweenAmbient, OnlyMarkedEndlessTweensRest) {
  Rig r;
  r.linearX(10, 1.0).setLoops(kInfiniteLoops, LoopType::Yoyo);  // a hint pulse: not a decoration
  float y = 0;
  r.tweens.value(0, 10, 3.0, [&](float f) { y = f; }).setEase(Ease::Linear).setAmbient();  // ends by itself
  r.tweens.setAmbientResting(true);
  r.step(0.25, 2);
  EXPECT_FLOAT_EQ(r.x, 5);
  EXPECT_NEAR(y, 10.0f / 6, 1e-5);
  EXPECT_EQ(r.tweens.ambientMoving(), 0u);
}

}  // namespace
}  // namespace bv::test
