#include <gtest/gtest.h>

#include "engine/core/tweens.h"
#include "tests/engine/core/recorder.h"

namespace bv::test {
namespace {

// Starts what the test asks for from inside a component, as game code does.
class Starter : public Behaviour<Starter> {
 public:
  std::function<void(Starter&)> onStart, onUpdate;

 protected:
  void Start() override {
    if (onStart) onStart(*this);
  }
  void Update() override {
    if (onUpdate) onUpdate(*this);
  }
};

Routine waitThenMark(double seconds, int* doneFrame, const World* w) {
  co_await WaitSeconds{seconds};
  *doneFrame = static_cast<int>(w->clock().frame());
}

struct Timing {
  double dt;
  double seconds;
  int expectedFrames;  // frames after the starting one
};

class FrameTiming : public ::testing::TestWithParam<Timing> {};

// A tween or wait started in frame N ends in the first frame whose time is >= T(N) + duration.
TEST_P(FrameTiming, TweensAndRoutinesStartedInUpdateEndOnTime) {
  const Timing p = GetParam();
  World w;
  Object& o = w.createObject("tile");
  auto& s = o.addComponent<Starter>();
  int startFrame = -1, tweenDone = -1, routineDone = -1;
  s.onUpdate = [&](Starter& self) {
    if (startFrame >= 0) return;
    startFrame = static_cast<int>(w.clock().frame());
    tw::moveLocal(self.object(), {1, 0, 0}, p.seconds).setEase(Ease::OutQuad).onComplete([&] {
      tweenDone = static_cast<int>(w.clock().frame());
    });
    self.startCoroutine(waitThenMark(p.seconds, &routineDone, &w));
  };
  for (int i = 0; i < 400 && (tweenDone < 0 || routineDone < 0); ++i) w.frame(p.dt);
  EXPECT_EQ(tweenDone - startFrame, p.expectedFrames);
  EXPECT_EQ(routineDone - startFrame, p.expectedFrames);
  EXPECT_EQ(o.transform().localPosition(), Vec3(1, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Table, FrameTiming,
                         ::testing::Values(Timing{0.1, 0.3, 3}, Timing{1.0 / 60, 0.3, 18},
                                           Timing{1.0 / 60, 1.0, 60}, Timing{0.05, 0.1, 2},
                                           Timing{1.0 / 60, 1.08, 65}, Timing{0.1, 0.0, 1}));

TEST(RoutineOwnership, StopOnDeactivateAndDestroyButNotOnComponentDisable) {
  World w;
  Object& o = w.createObject("o");
  auto& s = o.addComponent<Starter>();
  int ticks = 0;
  auto counter = [](int* n) -> Routine {
    for (;;) {
      ++*n;
      co_await NextFrame{};
    }
  };
  w.frame(0.1);
  s.startCoroutine(counter(&ticks));
  EXPECT_EQ(ticks, 1);
  w.frame(0.1);
  EXPECT_EQ(ticks, 2);

  s.setEnabled(false);
  w.frame(0.1);
  EXPECT_EQ(ticks, 3) << "disabling only the component keeps its routines";

  o.setActive(false);
  w.frame(0.1);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(w.routines().count(&s), 0u);

  o.setActive(true);
  s.startCoroutine(counter(&ticks));
  w.destroy(o);
  w.frame(0.1);  // the routine may run in this frame; the object is freed at its end
  const int atFree = ticks;
  w.frame(0.1);
  EXPECT_EQ(ticks, atFree);
  EXPECT_EQ(w.routines().count(), 0u);
}

TEST(RoutineOwnership, StartingOnAnInactiveObjectIsRefusedWithALogLine) {
  World w;
  Object& o = w.createObject("o");
  auto& s = o.addComponent<Starter>();
  o.setActive(false);
  log::Capture cap;
  int n = 0;
  auto r = [](int* x) -> Routine {
    ++*x;
    co_return;
  };
  EXPECT_FALSE(s.startCoroutine(r(&n)).valid());
  EXPECT_EQ(n, 0);
  EXPECT_EQ(cap.lines(), 1);
}

TEST(TweenBinding, TweensDieWithTheirObjectAndKillStopsStandAloneOnes) {
  World w;
  Object& a = w.createObject("a");
  Object& b = w.createObject("b");
  tw::moveLocal(a, {5, 0, 0}, 1.0);
  tw::scale(a, 2.0f, 1.0);
  auto seq = tw::sequence(a);
  seq.Append(tw::rotate(a, 90, 1.0));
  tw::moveLocal(b, {5, 0, 0}, 1.0);
  w.frame(0.1);
  EXPECT_EQ(tw::kill(a), 2) << "the sequence is linked, not keyed";
  EXPECT_TRUE(seq.isActive());
  w.destroy(b);
  w.frame(0.1);
  w.frame(0.1);  // a tween on a freed object must not run (ASan would see it)
  EXPECT_FALSE(tw::isTweening(a));
  w.destroy(a);
  w.frame(0.1);
  w.frame(0.1);
  EXPECT_FALSE(seq.isActive());
  EXPECT_EQ(w.tweens().count(), 0u);
}

}  // namespace
}  // namespace bv::test
