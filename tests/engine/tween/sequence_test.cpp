#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "tests/engine/tween/tween_rig.h"

namespace bv::test {
namespace {

using Trace = std::vector<std::string>;

// A child that writes nothing and only marks where it starts.
Tween marker(Rig& r, const std::string& name, double duration) {
  return r.tweens.delayedCall(duration, [] {}).onStart(r.note(name));
}

TEST(SequenceTiming, TilePopRuleHoldsAtEveryFrameRate) {
  // "at 0: scale to 1.1 in 0.1 s; at 0.1: scale to 1 in 0.2 s; at 0.1: play a sound"
  struct Case {
    double dt;
    Trace expected;
  };
  const Case cases[] = {
      {1.0 / 60, {"sound@6", "done@18"}},
      {0.05, {"sound@2", "done@6"}},
      {0.1, {"sound@1", "done@3"}},
      {1.0, {"sound@1", "done@1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt);
    Rig r;
    r.x = 1;
    float handedOver = 0, atSound = 0;
    r.tweens.sequence()
        .Insert(0, r.toX(1.1f, 0.1))
        .Insert(0.1, r.toX(1.0f, 0.2).setEase(Ease::InQuad).onStart([&] { handedOver = r.x; }))
        .InsertCallback(0.1,
                        [&] {
                          atSound = r.x;
                          r.note("sound")();
                        })
        .onComplete(r.note("done"));
    r.step(c.dt, 20);
    EXPECT_EQ(r.trace, c.expected);
    EXPECT_EQ(handedOver, 1.1f);
    EXPECT_EQ(atSound, 1.1f);
    EXPECT_EQ(r.x, 1.0f);
  }
}

TEST(SequenceOrder, EventsGoByTimeThenInsertionOrderEvenInOneLargeStep) {
  for (const double dt : {0.05, 1.0}) {
    Rig r;
    r.tweens.sequence()
        .InsertCallback(0.2, r.mark("b1"))
        .InsertCallback(0.1, r.mark("a"))
        .InsertCallback(0.2, r.mark("b2"))
        .Insert(0.15, marker(r, "tween", 0.05).onComplete(r.mark("tween-end")))
        .AppendCallback(r.mark("end"))
        .InsertCallback(0, r.mark("zero"));
    r.step(dt, 6);
    EXPECT_EQ(r.trace, (Trace{"zero", "a", "tween@" + std::to_string(dt == 1.0 ? 1 : 3), "b1", "b2",
                              "tween-end", "end"}))
        << "dt " << dt;
  }
}

TEST(SequenceOrder, ACallbackAndAChildAtOneTimeFollowInsertionOrder) {
  for (const double dt : {0.05, 1.0}) {
    Rig callbackFirst;
    callbackFirst.tweens.sequence()
        .InsertCallback(0.1, [&] { callbackFirst.x = 5; })
        .Insert(0.1, callbackFirst.linearX(1, 0.1).setRelative());
    callbackFirst.step(dt, 6);
    EXPECT_EQ(callbackFirst.x, 6) << "the child reads the callback's value";

    Rig childFirst;
    childFirst.tweens.sequence()
        .Insert(0.1, childFirst.linearX(1, 0.1).setRelative())
        .InsertCallback(0.1, [&] { childFirst.x = 5; });
    childFirst.step(dt, 6);
    EXPECT_EQ(childFirst.x, 1) << "the child read 0 and overwrites the callback's value";
  }
}

TEST(SequenceValues, AtOneTimeAChildReadsWhatTheItemsBeforeItLeft) {
  struct Case {
    double dt;
    bool inTimeOrder;  // the child taking over is inserted after the one it takes over from
    float handedOver;
  };
  // Inserted the other way round, the taking-over child reads the value of the previous stop.
  const Case cases[] = {{0.05, true, 1}, {1.0, true, 1}, {0.05, false, 0.5f}, {1.0, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt << (c.inTimeOrder ? " in time order" : " reversed"));
    Rig r;
    float handedOver = -1;
    const Tween first = r.linearX(1, 0.1);
    const Tween second = r.linearX(2, 0.1).onStart([&] { handedOver = r.x; });
    const Sequence s = r.tweens.sequence();
    if (c.inTimeOrder)
      s.Insert(0, first).Insert(0.1, second);
    else
      s.Insert(0.1, second).Insert(0, first);
    r.step(c.dt, 4);
    EXPECT_EQ(handedOver, c.handedOver);
    EXPECT_EQ(r.x, 2);
  }
}

TEST(SequenceValues, ChildrenReadStartValuesWhenReachedNotWhenBuilt) {
  Rig r;
  r.tweens.sequence().AppendInterval(0.2).Append(r.linearX(1, 0.1).setRelative());
  r.step(0.1);
  r.x = 3;  // the game moved it meanwhile
  r.step(0.1, 2);
  EXPECT_EQ(r.x, 4);
}

TEST(SequenceValues, TheLaterInsertedChildWinsWhileBothRun) {
  Rig r;
  r.tweens.sequence().Insert(0, r.linearX(10, 1.0)).Insert(0.5, r.linearX(-5, 0.2));
  const float expected[] = {1, 2, 3, 4, 5, 0, -5, 8, 9, 10};
  for (float e : expected) {
    r.step(0.1);
    EXPECT_NEAR(r.x, e, 1e-4) << "update " << r.frame;
  }
}

TEST(SequenceLayout, AppendJoinIntervalsCallbacksAndPrepend) {
  Rig r;
  const Sequence s = r.tweens.sequence()
                         .Append(marker(r, "a", 0.2))
                         .Join(marker(r, "b", 0.3))
                         .AppendInterval(0.1)
                         .AppendCallback(r.note("c"))
                         .Append(marker(r, "d", 0.2))
                         .onComplete(r.note("done"));
  EXPECT_NEAR(s.duration(), 0.6, 1e-12);
  r.step(0.05, 14);
  EXPECT_EQ(r.trace, (Trace{"a@1", "b@1", "c@8", "d@8", "done@12"}));

  Rig p;
  const Sequence q = p.tweens.sequence()
                         .Append(marker(p, "a", 0.2))
                         .Prepend(marker(p, "b", 0.1))
                         .PrependInterval(0.05)
                         .onComplete(p.note("done"));
  EXPECT_NEAR(q.duration(), 0.35, 1e-12);
  p.step(0.05, 8);
  EXPECT_EQ(p.trace, (Trace{"b@1", "a@3", "done@7"}));
}

TEST(SequenceLayout, ANestedTweensDelayAndLoopsCountInside) {
  Rig r;
  const Sequence s = r.tweens.sequence()
                         .Append(r.linearX(1, 0.1).setDelay(0.1).setLoops(2, LoopType::Yoyo))
                         .AppendCallback(r.note("after"));
  EXPECT_NEAR(s.duration(), 0.3, 1e-12);
  const float expected[] = {0, 0, 0.5f, 1, 0.5f, 0};
  r.x = 0;
  for (float e : expected) {
    r.step(0.05);
    EXPECT_NEAR(r.x, e, 1e-5) << "update " << r.frame;
  }
  EXPECT_EQ(r.trace, (Trace{"after@6"}));
}

TEST(SequenceLayout, RefusalsLogAndLeaveTheSequenceSound) {
  log::Capture capture;
  Rig r;
  const Tween endless = r.linearX(1, 0.2).setLoops(kInfiniteLoops, LoopType::Yoyo);
  const Sequence s = r.tweens.sequence().Append(endless);
  EXPECT_TRUE(capture.contains("endless"));
  EXPECT_NEAR(s.duration(), 0.2, 1e-12);

  const Tween started = r.linearX(1, 1.0);
  r.step(0.1);
  int lines = capture.lines();
  s.Append(r.linearX(1, 1.0));  // the sequence has started
  EXPECT_EQ(capture.lines(), ++lines);
  const Sequence other = r.tweens.sequence();
  other.Append(started);
  EXPECT_EQ(capture.lines(), ++lines);
  other.Append(endless);  // already nested
  EXPECT_EQ(capture.lines(), ++lines);
  other.Append(other);
  EXPECT_EQ(capture.lines(), ++lines);
  other.Insert(-1, r.linearX(1, 1.0)).InsertCallback(NAN, [] {});
  EXPECT_EQ(capture.lines(), lines + 2);
  EXPECT_EQ(other.duration(), 0);

  TweenManager elsewhere;
  float y = 0;
  other.Append(elsewhere.to([&] { return y; }, [&](float f) { y = f; }, 1, 1));
  EXPECT_TRUE(capture.contains("another manager"));
}

TEST(SequenceOwnership, ChildrenBelongToTheSequence) {
  log::Capture capture;
  Rig r;
  int key = 0;
  const Tween child = r.linearX(1, 1.0).setTarget(&key).onKill(r.mark("child-kill"));
  const Sequence s = r.tweens.sequence().Append(child).onKill(r.mark("seq-kill"));
  EXPECT_TRUE(child.isNested());
  EXPECT_EQ(r.tweens.count(), 1u);
  EXPECT_FALSE(r.tweens.isTweening(&key));
  EXPECT_EQ(r.tweens.kill(&key), 0);

  r.step(0.25);
  child.complete();  // refused: its time belongs to the sequence
  child.pause();
  EXPECT_TRUE(capture.contains("inside a sequence"));
  EXPECT_EQ(r.x, 0.25f);
  EXPECT_EQ(child.elapsed(), 0.25);

  r.tweens.delayedCall(5, [] {});
  EXPECT_EQ(r.tweens.count(), 2u);
  s.kill();
  EXPECT_EQ(r.tweens.count(), 1u);
  EXPECT_FALSE(child.isActive());
  EXPECT_EQ(r.trace, (Trace{"child-kill", "seq-kill"}));
  r.step(0.25);
  EXPECT_EQ(r.x, 0.25f);
}

TEST(SequenceKill, CompleteRunsTheRestAsOneLargeStep) {
  Rig r;
  const Sequence s = r.tweens.sequence()
                         .Insert(0, r.linearX(1, 0.4).onKill(r.mark("child-kill")))
                         .InsertCallback(0.2, r.mark("a"))
                         .InsertCallback(0.3, r.mark("b"))
                         .onComplete(r.mark("done"))
                         .onKill(r.mark("seq-kill"));
  r.step(0.1);
  s.complete();
  EXPECT_EQ(r.x, 1);
  EXPECT_EQ(r.trace, (Trace{"a", "b", "done", "child-kill", "seq-kill"}));

  Rig e;
  const Sequence endless = e.tweens.sequence()
                               .Insert(0, e.linearX(1, 0.2))
                               .AppendCallback(e.mark("end"))
                               .setLoops(kInfiniteLoops, LoopType::Yoyo);
  e.step(0.1, 3);  // backwards, in the second loop
  endless.complete();
  EXPECT_EQ(e.x, 0);
  EXPECT_EQ(e.trace, (Trace{"end"}));
}

TEST(SequenceKill, KilledFromItsOwnCallbackMidStep) {
  Rig r;
  Sequence s;
  s = r.tweens.sequence()
          .Insert(0, r.linearX(1, 0.4))
          .InsertCallback(0.1,
                          [&] {
                            r.mark("a")();
                            s.kill();
                          })
          .InsertCallback(0.1, r.mark("b"))
          .InsertCallback(0.2, r.mark("c"))
          .onKill(r.mark("seq-kill"));
  r.step(1.0);
  EXPECT_EQ(r.trace, (Trace{"a", "seq-kill"}));
  EXPECT_NEAR(r.x, 0.25f, 1e-6);
}

TEST(SequenceLoops, RestartReplaysChildrenAndCallbacks) {
  Rig r;
  r.tweens.sequence()
      .Insert(0, r.linearX(1, 0.2).onStart(r.note("start")))
      .InsertCallback(0.1, r.note("mid"))
      .AppendCallback(r.note("end"))
      .setLoops(2, LoopType::Restart)
      .onStepComplete(r.note("loop"))
      .onComplete(r.note("done"));
  const float expected[] = {0.5f, 0, 0.5f, 1};
  for (float e : expected) {
    r.step(0.1);
    EXPECT_NEAR(r.x, e, 1e-5) << "update " << r.frame;
  }
  EXPECT_EQ(r.trace,
            (Trace{"start@1", "mid@1", "end@2", "loop@2", "start@2", "mid@3", "end@4", "loop@4", "done@4"}));
}

TEST(SequenceLoops, EachRestartLoopBeginsFromTheValuesTheSequenceBeganWith) {
  Rig r;
  r.tweens.sequence()
      .Insert(0.1, r.linearX(1, 0.1))
      .Insert(0.2, r.linearX(2, 0.1))
      .setLoops(2, LoopType::Restart);
  // 0.3 s is the loop boundary, which belongs to the second loop: rewound, before either child.
  const float expected[] = {0, 1, 0, 0, 1, 2};
  for (float e : expected) {
    r.step(0.1);
    EXPECT_NEAR(r.x, e, 1e-5) << "update " << r.frame;
  }
}

TEST(SequenceLoops, YoyoPlaysOddLoopsBackwardsAndTurnsOnceAtTheEnds) {
  const Trace order = {"s", "a", "b", "b2", "e", "b2", "b", "a", "s", "a", "b", "b2", "e", "done"};
  for (const double dt : {0.1, 1.0}) {
    Rig r;
    r.tweens.sequence()
        .InsertCallback(0, r.mark("s"))
        .InsertCallback(0.1, r.mark("a"))
        .InsertCallback(0.2, r.mark("b"))
        .Insert(0, r.linearX(1, 0.3))
        .InsertCallback(0.2, r.mark("b2"))
        .AppendCallback(r.mark("e"))
        .setLoops(3, LoopType::Yoyo)
        .onComplete(r.mark("done"));
    if (dt == 1.0) {
      r.step(dt);
      EXPECT_EQ(r.trace, order);
      EXPECT_EQ(r.x, 1);
      continue;
    }
    const float expected[] = {1 / 3.0f, 2 / 3.0f, 1, 2 / 3.0f, 1 / 3.0f, 0, 1 / 3.0f, 2 / 3.0f, 1};
    std::vector<std::size_t> sizes;
    for (float e : expected) {
      r.step(dt);
      EXPECT_NEAR(r.x, e, 1e-5) << "update " << r.frame;
      sizes.push_back(r.trace.size());
    }
    EXPECT_EQ(r.trace, order);
    // s,a | b,b2 | e | b2,b | a | s | a | b,b2 | e,done
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 4, 5, 7, 8, 9, 10, 12, 14}));
  }
}

TEST(SequenceLoops, ChildCallbacksInAYoyoSequenceFireOnForwardPasses) {
  Rig r;
  int updates = 0;
  r.tweens.sequence()
      .AppendInterval(0.1)
      .Append(r.linearX(1, 0.1).onStart(r.note("start")).onComplete(r.note("complete")).onUpdate([&] {
        ++updates;
      }))
      .AppendInterval(0.1)
      .setLoops(3, LoopType::Yoyo);
  r.step(0.1, 10);
  EXPECT_EQ(updates, 6);  // two frames on each pass, the backward one too
  // Forward 0-0.3, backward 0.3-0.6 (the child runs back, calls nothing), forward 0.6-0.9.
  EXPECT_EQ(r.trace, (Trace{"start@1", "complete@2", "start@7", "complete@8"}));
  EXPECT_EQ(r.x, 1);
}

TEST(SequenceNesting, ANestedSequenceReversesWithItsParent) {
  for (const double dt : {0.05, 1.0}) {
    SCOPED_TRACE(testing::Message() << "dt " << dt);
    Rig r;
    const Sequence inner = r.tweens.sequence()
                               .InsertCallback(0, r.note("i0"))
                               .InsertCallback(0.1, r.note("i1"))
                               .AppendInterval(0.1)
                               .AppendCallback(r.note("iEnd"));
    // The inner sequence sits inside the outer one, away from its turning points, so every pass
    // crosses it completely: in, out past its end, back in from the end, out before its start.
    r.tweens.sequence().AppendInterval(0.1).Append(inner).AppendInterval(0.1).setLoops(3, LoopType::Yoyo);
    r.step(dt, 26);
    if (dt == 1.0)
      EXPECT_EQ(r.trace,
                (Trace{"i0@1", "i1@1", "iEnd@1", "iEnd@1", "i1@1", "i0@1", "i0@1", "i1@1", "iEnd@2"}));
    else
      EXPECT_EQ(r.trace,
                (Trace{"i0@2", "i1@4", "iEnd@6", "iEnd@10", "i1@12", "i0@14", "i0@18", "i1@20", "iEnd@22"}));
  }
}

TEST(SequenceNesting, BackwardsOverARestartBoundaryCrossesTheEarlierLoopsEnd) {
  Rig r;
  const Sequence inner = r.tweens.sequence()
                             .InsertCallback(0.05, r.mark("mid"))
                             .Insert(0, r.linearX(1, 0.05).onComplete(r.mark("child-done")))
                             .InsertCallback(0.1, r.mark("end"))
                             .setLoops(2, LoopType::Restart);
  r.tweens.sequence().Append(inner).setLoops(2, LoopType::Yoyo);
  r.step(1.0);
  // Forward through both inner loops; backward: the second loop's mid, then across the boundary
  // into the first loop's end and mid. The outer turn at the inner end fires that end once, and
  // the child only completes going forward.
  EXPECT_EQ(r.trace, (Trace{"mid", "child-done", "end", "mid", "child-done", "end", "mid", "end", "mid"}));
  EXPECT_EQ(r.x, 0);
}

TEST(SequenceDelay, WaitsBeforeTheFirstLoop) {
  Rig r;
  r.tweens.sequence().InsertCallback(0, r.note("s")).AppendInterval(0.1).setDelay(0.2).setLoops(2);
  r.step(0.1, 5);
  EXPECT_EQ(r.trace, (Trace{"s@2", "s@3"}));
}

TEST(SequenceLink, AChildWithADeadLinkDropsOutAndTheRestPlays) {
  Rig r;
  float y = 0;
  auto owner = std::make_shared<int>(0);
  r.tweens.sequence()
      .Insert(0, r.linearX(1, 1.0).setLink(owner).onKill(r.mark("never")))
      .Insert(0, r.tweens.to([&] { return y; }, [&](float f) { y = f; }, 1, 1.0))
      .onComplete(r.mark("done"));
  r.step(0.25);
  owner.reset();
  r.x = 42;
  r.step(0.25, 3);
  EXPECT_EQ(r.x, 42);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(r.trace, (Trace{"done"}));
}

}  // namespace
}  // namespace bv::test
