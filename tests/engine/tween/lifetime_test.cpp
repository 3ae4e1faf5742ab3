#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "tests/engine/tween/tween_rig.h"

namespace bv::test {
namespace {

using Trace = std::vector<std::string>;

// A 1 s Linear tween of x to 1 that notes every callback it makes.
Tween watched(Rig& r, double duration = 1.0) {
  return r.linearX(1, duration)
      .onStart(r.note("start"))
      .onUpdate(r.note("update"))
      .onStepComplete(r.note("step"))
      .onComplete(r.note("complete"))
      .onKill(r.note("kill"));
}

TEST(TweenCallbacks, FireInLifeOrder) {
  Rig r;
  watched(r, 0.2).setLoops(2);
  r.step(0.1, 5);
  EXPECT_EQ(r.trace, (Trace{"start@1", "update@1", "step@2", "update@2", "update@3", "update@4", "step@4",
                            "complete@4", "kill@4"}));
}

struct KillCase {
  const char* name;
  // Acts on the watched tween `t`, either between updates or from inside its callbacks.
  std::function<void(Rig&, Tween& t)> act;
  Trace expected;
  float x;  // after four updates of 0.25 s
};

const KillCase kKillCases[] = {
    {"kill between updates: onKill only, the value stays",
     [](Rig& r, Tween& t) {
       r.step(0.25);
       t.kill();
     },
     {"start@1", "update@1", "kill@1"},
     0.25f},
    {"complete between updates jumps to the end",
     [](Rig& r, Tween& t) {
       r.step(0.25);
       t.complete();
     },
     {"start@1", "update@1", "update@1", "step@1", "complete@1", "kill@1"},
     1},
    {"kill from its own onUpdate stops it at once",
     [](Rig& r, Tween& t) {
       t.onUpdate([&r, t] {
         r.trace.push_back("update@" + std::to_string(r.frame));
         if (r.frame == 2) t.kill();
       });
     },
     {"start@1", "update@1", "update@2", "kill@2"},
     0.5f},
    {"complete from its own onUpdate finishes when the callback returns",
     [](Rig& r, Tween& t) {
       t.onUpdate([&r, t] {
         r.trace.push_back("update@" + std::to_string(r.frame));
         if (r.frame == 2) t.complete();
       });
     },
     {"start@1", "update@1", "update@2", "update@2", "step@2", "complete@2", "kill@2"},
     1},
    {"kill from onStart: nothing is written",
     [](Rig&, Tween& t) { t.onStart([t] { t.kill(); }); },
     {"kill@1"},
     0},
    {"complete from onComplete does not complete twice",
     [](Rig&, Tween& t) { t.onComplete([t] { t.complete(); }); },
     {"start@1", "update@1", "update@2", "update@3", "update@4", "step@4", "kill@4"},
     1},
    {"kill from onKill is harmless",
     [](Rig& r, Tween& t) {
       t.onKill([&r, t] {
         r.trace.push_back("kill");
         t.kill(true);
         t.onKill(r.note("again"));
       });
       r.step(0.25);
       t.kill();
     },
     {"start@1", "update@1", "kill"},
     0.25f},
};

TEST(TweenKill, IsSafeAtAnyTimeAndNeverCallsBackAfter) {
  for (const KillCase& c : kKillCases) {
    SCOPED_TRACE(c.name);
    Rig r;
    Tween t = watched(r);
    c.act(r, t);
    while (r.frame < 4) r.step(0.25);
    r.step(0.25, 2);
    EXPECT_EQ(r.trace, c.expected);
    EXPECT_FLOAT_EQ(r.x, c.x);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(r.tweens.count(), 0u);
  }
}

TEST(TweenKill, OtherTweensFromInsideAnUpdate) {
  Rig r;
  float later = 0, earlier = 0;
  Tween b;
  const Tween a = r.tweens.to([&] { return earlier; }, [&](float f) { earlier = f; }, 1, 1.0).onUpdate([&] {
    if (r.frame == 2) b.kill();
  });
  b = r.tweens.to([&] { return later; }, [&](float f) { later = f; }, 1, 1.0)
          .setEase(Ease::Linear)
          .onKill(r.note("b-kill"))
          .onUpdate([&] {
            r.trace.push_back("b-update@" + std::to_string(r.frame));
            if (r.frame == 3) a.kill();
          });
  r.step(0.25, 3);
  // b is killed before its turn in update 2, so it never writes its 0.5.
  EXPECT_EQ(r.trace, (Trace{"b-update@1", "b-kill@2"}));
  EXPECT_EQ(later, 0.25f);
  EXPECT_TRUE(a.isActive());

  Rig all;
  all.linearX(1, 1.0).onUpdate([&] { all.tweens.killAll(); });
  all.tweens.delayedCall(1, all.note("never")).onKill(all.note("killed"));
  all.step(0.25, 3);
  EXPECT_EQ(all.trace, (Trace{"killed@1"}));
  EXPECT_EQ(all.tweens.count(), 0u);
}

TEST(TweenKill, ByTargetKeyAndCompleteByTarget) {
  Rig r;
  int sprite = 0, other = 0;
  float y = 0;
  r.linearX(1, 1.0).setTarget(&sprite);
  r.tweens.delayedCall(5, r.mark("sprite-call")).setId(&sprite);
  const Tween keep = r.tweens.to([&] { return y; }, [&](float f) { y = f; }, 1, 1.0).setTarget(&other);
  EXPECT_TRUE(r.tweens.isTweening(&sprite));
  EXPECT_EQ(r.tweens.count(&sprite), 2u);
  EXPECT_EQ(r.tweens.count(), 3u);

  r.step(0.25);
  EXPECT_EQ(r.tweens.complete(&sprite), 2);
  EXPECT_EQ(r.x, 1);
  EXPECT_EQ(r.trace, (Trace{"sprite-call"}));
  EXPECT_FALSE(r.tweens.isTweening(&sprite));
  EXPECT_TRUE(keep.isActive());
  EXPECT_EQ(r.tweens.kill(&sprite), 0);
  EXPECT_EQ(r.tweens.kill(&other), 1);
  EXPECT_EQ(r.tweens.count(), 0u);
}

TEST(TweenKill, CompletingEndlessLoopsEndsTheCurrentLoop) {
  struct Case {
    LoopType type;
    float end;
  };
  for (const Case c : {Case{LoopType::Restart, 1}, Case{LoopType::Yoyo, 0}, Case{LoopType::Incremental, 2}}) {
    Rig r;
    int steps = 0, completes = 0;
    const Tween t =
        r.linearX(1, 0.2).setLoops(kInfiniteLoops, c.type).onStepComplete([&] { ++steps; }).onComplete([&] {
          ++completes;
        });
    r.step(0.1, 3);  // 0.3 s: in the second loop
    t.complete();
    EXPECT_FLOAT_EQ(r.x, c.end) << static_cast<int>(c.type);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.isActive());
  }
}

TEST(TweenLink, AnExpiredLinkKillsSilentlyBeforeTheTargetIsTouched) {
  Rig r;
  auto owner = std::make_shared<int>(0);
  const Tween t = watched(r).setLink(owner);
  r.step(0.25);
  owner.reset();
  r.x = 42;  // stands for freed memory: any write now would be a bug
  r.step(0.25, 3);
  EXPECT_EQ(r.x, 42);
  EXPECT_EQ(r.trace, (Trace{"start@1", "update@1"}));
  EXPECT_FALSE(t.isActive());
  EXPECT_EQ(r.tweens.count(), 0u);

  // Complete and kill of a tween whose link died are silent too.
  Rig c;
  auto gone = std::make_shared<int>(0);
  const Tween u = watched(c).setLink(gone);
  gone.reset();
  u.complete();
  EXPECT_TRUE(c.trace.empty());
  EXPECT_EQ(c.x, 0);

  // A paused tween of a freed object does not linger in the counts.
  Rig p;
  int key = 0;
  auto held = std::make_shared<int>(0);
  watched(p).setLink(held).setTarget(&key).pause();
  held.reset();
  p.step(0.25);
  EXPECT_FALSE(p.tweens.isTweening(&key));
  EXPECT_TRUE(p.trace.empty());
}

TEST(TweenLink, ExpiringInsideAnUpdateProtectsTheLaterTween) {
  Rig r;
  int reads = 0;
  auto owner = std::make_shared<int>(0);
  r.tweens.delayedCall(0.1, [&] { owner.reset(); });
  r.tweens.to([&] { return ++reads, r.x; }, r.setX(), 1, 1.0).setDelay(0.1).setLink(owner);
  r.step(0.1, 2);
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(r.tweens.count(), 0u);

  // An empty weak_ptr means no link at all.
  Rig n;
  n.linearX(1, 1.0).setLink(std::weak_ptr<const void>{});
  n.step(0.5);
  EXPECT_EQ(n.x, 0.5f);
}

TEST(TweenHandle, StaysSafeAfterItsTweenDies) {
  Rig r;
  const Tween none;
  none.kill(true);
  none.pause();
  EXPECT_FALSE(none.isActive());
  EXPECT_EQ(none.setEase(Ease::InBack).setDelay(1).elapsed(), 0);

  const Tween a = r.linearX(1, 1.0);
  const Tween copy = a;
  copy.kill();
  EXPECT_FALSE(a.isActive());
  const Tween b = r.linearX(2, 1.0);  // takes a's slot
  a.kill(true);
  a.setLoops(3).onComplete(r.mark("wrong"));
  EXPECT_TRUE(b.isActive());
  EXPECT_FALSE(a == b);
  r.step(1.0);
  EXPECT_EQ(r.x, 2);
  EXPECT_TRUE(r.trace.empty());
}

TEST(TweenOrder, TweensMadeDuringAnUpdateWaitForTheNext) {
  Rig r;
  float y = 0;
  r.tweens.delayedCall(0, [&] {
    r.tweens.to([&] { return y; }, [&](float f) { y = f; }, 1, 1.0)
        .setEase(Ease::Linear)
        .onStart(r.note("start"));
  });
  r.step(0.25);
  EXPECT_EQ(y, 0);
  EXPECT_TRUE(r.trace.empty());
  EXPECT_EQ(r.tweens.count(), 1u);
  r.step(0.25);
  EXPECT_EQ(y, 0.25f);  // the whole of the next step
  EXPECT_EQ(r.trace, (Trace{"start@2"}));
}

TEST(TweenErrors, AThrowingSetterKillsOnlyItsTween) {
  log::Capture capture;
  Rig r;
  float y = 0;
  const Tween bad = r.tweens
                        .to([] { return 0.0f; },
                            [&](float f) {
                              if (f > 0.3f) throw std::runtime_error("boom");
                            },
                            1, 1.0)
                        .setEase(Ease::Linear)
                        .onKill(r.mark("kill"));
  r.tweens.to([&] { return y; }, [&](float f) { y = f; }, 1, 1.0).setEase(Ease::Linear);
  EXPECT_NO_THROW(r.step(0.25, 4));
  EXPECT_TRUE(capture.contains("boom"));
  EXPECT_FALSE(bad.isActive());
  EXPECT_TRUE(r.trace.empty());
  EXPECT_EQ(y, 1);
}

TEST(TweenErrors, ReentrantCallsAreRefusedWithALogLine) {
  log::Capture capture;
  Rig r;
  Tween t = r.linearX(1, 1.0);
  t.onUpdate([&] {
    r.tweens.update(5, 5);
    t.onComplete(r.mark("changed"));
  });
  r.step(0.25);
  EXPECT_EQ(r.x, 0.25f);
  EXPECT_EQ(capture.lines(), 2);
  r.step(1.0);
  EXPECT_TRUE(r.trace.empty());

  // Also from a callback that runs outside any update.
  Rig c;
  bool reentered = false;
  const Tween u = c.linearX(1, 1.0).onComplete([&] {
    c.tweens.update(0.1, 0.1);
    reentered = true;
  });
  u.complete();
  EXPECT_TRUE(reentered);
  EXPECT_TRUE(capture.contains("update() called from inside a tween callback"));
  EXPECT_EQ(c.x, 1);
}

TEST(TweenManagerLife, DestroyingTheManagerCallsNothingBack) {
  int calls = 0;
  {
    TweenManager tweens;
    float x = 0;
    tweens.to([&] { return x; }, [&](float f) { x = f; }, 1, 1.0).onKill([&] { ++calls; });
    tweens.update(0.1, 0.1);
  }
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace bv::test
