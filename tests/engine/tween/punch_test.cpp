#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "tests/engine/tween/tween_rig.h"

namespace bv::test {
namespace {

float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct Swing {
  float low = 0, high = 0;  // extreme offsets along the punch, as a factor of it
  int lobes = 0;            // swings towards the punch
};

// Runs a Vec3 punch frame by frame; asserts it stays on the punch line within the swing and
// returns exactly to its start.
Swing shake(Vec3 punch, double duration, int vibrato, float elasticity, Ease ease, double dt) {
  TweenManager tweens;
  const Vec3 start{5, -3, 2};
  Vec3 v = start;
  tweens.punch([&] { return v; }, [&](Vec3 p) { v = p; }, punch, duration, vibrato, elasticity).setEase(ease);
  Swing s;
  float previous = 0;
  const float e = std::clamp(elasticity, 0.0f, 1.0f);
  const int frames = static_cast<int>(std::ceil(duration / dt)) + 2;
  for (int f = 0; f < frames; ++f) {
    tweens.update(dt, dt);
    const Vec3 offset = v - start;
    const float k = dot(offset, punch) / dot(punch, punch);
    EXPECT_LT((offset - punch * k).length(), 1e-5f) << "off the punch line at update " << f;
    EXPECT_GE(k, -e - 1e-5f) << "update " << f;
    EXPECT_LE(k, 1 + 1e-5f) << "update " << f;
    s.low = std::min(s.low, k);
    s.high = std::max(s.high, k);
    if (k > 0 && previous <= 0) ++s.lobes;
    previous = k;
  }
  EXPECT_EQ(v, start);
  EXPECT_EQ(tweens.count(), 0u);
  return s;
}

TEST(Punch, ShakesOnThePunchLineWithinTheSwingAndEndsExactlyAtTheStart) {
  struct Case {
    int vibrato;
    float elasticity;
    Ease ease;
    float minBackSwing;  // how far back past the start it must swing at least
  };
  const Case cases[] = {
      {10, 1, Ease::OutQuad, 0.5f}, {10, 0, Ease::Linear, 0},        {3, 0.5f, Ease::Linear, 0.3f},
      {1, 1, Ease::InQuart, 0.2f},  {6, 0.25f, Ease::OutBack, 0.1f}, {10, 1, Ease::InOutBack, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "vibrato " << c.vibrato << " elasticity " << c.elasticity << " "
                                    << easeName(c.ease));
    const Swing s = shake({1, 2, 0}, 0.5, c.vibrato, c.elasticity, c.ease, 1.0 / 240);
    EXPECT_GT(s.high, 0.5f);
    if (c.elasticity == 0)
      EXPECT_GE(s.low, -1e-6f);
    else
      EXPECT_LT(s.low, -c.minBackSwing);
  }
}

TEST(Punch, VibratoIsTheNumberOfSwingsTowardsThePunch) {
  for (const int vibrato : {1, 4, 10}) {
    const Swing s = shake({0, 0, 3}, 1.0, vibrato, 1, Ease::Linear, 1.0 / 1000);
    EXPECT_EQ(s.lobes, vibrato);
  }
}

TEST(Punch, ElasticityAboveOneIsAFullSwingAndNonsenseIsLogged) {
  log::Capture capture;
  const Swing s = shake({2, 0, 0}, 0.5, 10, 3, Ease::InQuart, 1.0 / 240);
  EXPECT_FALSE(capture.contains("elasticity")) << "game data asks for 2 and 3: no log spam";
  EXPECT_GE(s.low, -1 - 1e-5f);
  shake({2, 0, 0}, 0.5, 10, -1, Ease::InQuart, 1.0 / 240);
  EXPECT_TRUE(capture.contains("elasticity"));
}

TEST(Punch, EveryLoopAndALargeStepEndAtTheStart) {
  Rig r;
  r.x = 2;
  int loopEndsAtStart = 0;
  r.tweens.punch(r.getX(), r.setX(), 1, 0.3).setLoops(3).onStepComplete([&] {
    if (r.x == 2) ++loopEndsAtStart;
  });
  for (int f = 0; f < 60; ++f) {
    r.step(1.0 / 60);
    EXPECT_GE(r.x, 1 - 1e-5f);
    EXPECT_LE(r.x, 3 + 1e-5f);
  }
  EXPECT_EQ(loopEndsAtStart, 3);
  EXPECT_EQ(r.x, 2);

  Rig big;
  big.x = -1;
  big.tweens.punch(big.getX(), big.setX(), 5, 0.4, 7, 0.5f);
  big.step(0.1);
  big.step(10);
  EXPECT_EQ(big.x, -1);
}

TEST(Punch, AdditivePunchLayersOnAnotherAdditiveTween) {
  Rig r;
  r.x = 5;
  float reference = 0;
  r.linearX(15, 1.0).setAdditive();
  r.tweens.punch(r.getX(), r.setX(), 1, 0.5, 5, 1).setEase(Ease::Linear).setAdditive();
  r.tweens.punch([&] { return reference; }, [&](float f) { reference = f; }, 1, 0.5, 5, 1)
      .setEase(Ease::Linear);
  for (int f = 1; f <= 100; ++f) {
    r.step(0.01);
    EXPECT_NEAR(r.x, 5 + 10 * f * 0.01 + reference, 1e-4) << "update " << f;
  }
  EXPECT_NEAR(r.x, 15, 1e-4);
}

TEST(Punch, InsideAYoyoSequenceItReturnsToTheStartAtEveryTurn) {
  Rig r;
  r.x = 1;
  int turnsAtStart = 0;
  r.tweens.sequence()
      .Append(r.tweens.punch(r.getX(), r.setX(), 0.5f, 0.5))
      .setLoops(2, LoopType::Yoyo)
      .onStepComplete([&] {
        if (r.x == 1) ++turnsAtStart;
      });
  for (int f = 0; f < 70; ++f) {
    r.step(1.0 / 60);
    EXPECT_GE(r.x, 0.5f - 1e-5f);
    EXPECT_LE(r.x, 1.5f + 1e-5f);
  }
  EXPECT_EQ(turnsAtStart, 2);
  EXPECT_EQ(r.x, 1);
}

}  // namespace
}  // namespace bv::test
