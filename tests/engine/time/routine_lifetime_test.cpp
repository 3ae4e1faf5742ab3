// Who owns and destroys routine frames: stops from every angle, exceptions, nesting, handles.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "tests/engine/time/frame_driver.h"

namespace bv {
namespace {

using test::Counted;
using test::FrameDriver;
using test::Trace;
using testing::ElementsAre;

// Records its name into a list when destroyed, to check destruction order.
struct Noted {
  std::vector<std::string>& list;
  std::string name;
  ~Noted() { list.push_back(name); }
};

// Marks every frame until stopped; its local counts as live while the frame exists.
Routine ticker(Trace& t, std::string name, int& live) {
  Counted local(live);
  for (;;) {
    co_await NextFrame{};
    t.mark(name);
  }
}

// Like ticker, but runs action() in frame `at` before marking.
Routine actor(Trace& t, const Clock& clock, std::string name, std::uint64_t at,
              std::function<void()> action) {
  for (;;) {
    co_await NextFrame{};
    if (clock.frame() == at) action();
    t.mark(name);
  }
}

class RoutineStop : public testing::Test {
 protected:
  FrameDriver d{0.1};
  RoutineScheduler& s = d.scheduler;
  Trace t{d.clock};
  int live = 0;
};

Routine stopsItself(RoutineScheduler& s, const RoutineHandle& self, Trace& t, int& live) {
  Counted local(live);
  co_await NextFrame{};
  s.stop(self);
  // Still running after the stop: the frame and its locals must be intact until we suspend.
  t.mark(live == 1 ? "alive after stop" : "destroyed under running code");
  co_await NextFrame{};
  t.mark("resumed after stop");
}

TEST_F(RoutineStop, FromInsideItselfEndsAtTheNextSuspension) {
  RoutineHandle self;
  self = s.start(stopsItself(s, self, t, live), nullptr);
  d.frame();
  EXPECT_THAT(t.events, ElementsAre("alive after stop@1"));
  EXPECT_EQ(live, 0) << "frame destroyed once the resume returned";
  EXPECT_FALSE(s.isRunning(self));
  EXPECT_EQ(s.count(), 0u);
  d.frames(3);
  EXPECT_THAT(t.events, ElementsAre("alive after stop@1"));
}

Routine stopsRootThenReturns(RoutineScheduler& s, const RoutineHandle& root, Trace& t) {
  co_await NextFrame{};
  s.stop(root);
  t.mark("child stopped root");
}

Routine parentOfStopper(RoutineScheduler& s, const RoutineHandle& self, Trace& t, int& live) {
  Counted local(live);
  co_await stopsRootThenReturns(s, self, t);
  t.mark("parent continued");
  co_await stopsRootThenReturns(s, self, t);
}

TEST_F(RoutineStop, FromInsideANestedChildEndsTheWholeChain) {
  RoutineHandle self;
  self = s.start(parentOfStopper(s, self, t, live), nullptr);
  d.frames(3);
  EXPECT_THAT(t.events, ElementsAre("child stopped root@1")) << "the parent must not run on";
  EXPECT_EQ(live, 0);
  EXPECT_EQ(s.count(), 0u);
}

Routine stopsItselfInStart(RoutineScheduler& s, const int& owner, Trace& t, int& live) {
  Counted local(live);
  s.stopOwner(&owner);  // its handle does not exist yet; the owner does
  t.mark(live == 1 ? "alive after stop" : "destroyed under running code");
  co_await NextFrame{};
  t.mark("resumed after stop");
}

TEST_F(RoutineStop, FromInsideItsOwnStart) {
  static const int owner = 0;
  const RoutineHandle h = s.start(stopsItselfInStart(s, owner, t, live), &owner);
  EXPECT_THAT(t.events, ElementsAre("alive after stop@0"));
  EXPECT_EQ(live, 0);
  EXPECT_FALSE(s.isRunning(h));
  d.frames(2);
  EXPECT_EQ(t.events.size(), 1u);
}

TEST_F(RoutineStop, AnotherRoutineStoppedMidStepNeverResumesAgain) {
  // The victim either already ran this step (started first) or is still due (started second);
  // either way its frame goes at once and it never runs again.
  for (bool victimFirst : {false, true}) {
    SCOPED_TRACE(victimFirst ? "victim first" : "stopper first");
    FrameDriver driver(0.1);
    Trace trace(driver.clock);
    int alive = 0;
    RoutineHandle victim;
    auto stopVictim = [&] {
      driver.scheduler.stop(victim);
      trace.mark(alive == 0 ? "victim destroyed" : "victim still alive");
    };
    if (victimFirst) victim = driver.scheduler.start(ticker(trace, "victim", alive), nullptr);
    driver.scheduler.start(actor(trace, driver.clock, "stopper", 2, stopVictim), nullptr);
    if (!victimFirst) victim = driver.scheduler.start(ticker(trace, "victim", alive), nullptr);
    driver.frames(3);
    if (victimFirst) {
      EXPECT_THAT(trace.events, ElementsAre("victim@1", "stopper@1", "victim@2", "victim destroyed@2",
                                            "stopper@2", "stopper@3"));
    } else {
      EXPECT_THAT(trace.events,
                  ElementsAre("stopper@1", "victim@1", "victim destroyed@2", "stopper@2", "stopper@3"));
    }
    EXPECT_EQ(driver.scheduler.count(), 1u);
  }
}

TEST_F(RoutineStop, StopOwnerMidStepSparesOtherOwners) {
  const int x = 0, y = 0;
  s.start(actor(t, d.clock, "x-stopper", 2, [&] { s.stopOwner(&x); }), &x);
  s.start(ticker(t, "x", live), &x);
  s.start(ticker(t, "y", live), &y);
  EXPECT_EQ(s.count(&x), 2u);
  d.frames(3);
  EXPECT_THAT(t.events, ElementsAre("x-stopper@1", "x@1", "y@1",  //
                                    "x-stopper@2", "y@2",         // the stopper finishes its own resume
                                    "y@3"));
  EXPECT_EQ(s.count(&x), 0u);
  EXPECT_EQ(s.count(&y), 1u);
  EXPECT_EQ(live, 1);
}

TEST_F(RoutineStop, StopAllFromInsideARoutine) {
  s.start(ticker(t, "a", live), nullptr);
  s.start(actor(t, d.clock, "stopper", 2, [&] { s.stopAll(); }), nullptr);
  s.start(ticker(t, "b", live), nullptr);
  d.frames(3);
  EXPECT_THAT(t.events, ElementsAre("a@1", "stopper@1", "b@1", "a@2", "stopper@2"));
  EXPECT_EQ(s.count(), 0u);
  EXPECT_EQ(live, 0);
}

Routine waitsOn(std::function<bool()> predicate, Trace& t, int& live) {
  Counted local(live);
  co_await WaitUntil{predicate};
  t.mark("resumed");
}

TEST_F(RoutineStop, FromItsOwnPredicateEvenWhenThePredicateSaysGo) {
  RoutineHandle self;
  int calls = 0;
  int capturedLive = 0;
  // The predicate owns a counted capture: it must survive its own call and then be destroyed.
  auto capture = std::make_shared<Counted>(capturedLive);
  self = s.start(waitsOn(
                     [&, capture] {
                       ++calls;
                       if (calls == 2) s.stop(self);
                       return calls == 2;
                     },
                     t, live),
                 nullptr);
  capture.reset();
  EXPECT_EQ(capturedLive, 1);
  d.frames(4);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(t.events.empty()) << "a stopped routine does not resume, whatever the predicate said";
  EXPECT_EQ(live, 0);
  EXPECT_EQ(capturedLive, 0);
  EXPECT_FALSE(s.isRunning(self));
}

TEST_F(RoutineStop, FromAPredicateStoppingAnotherRoutine) {
  const RoutineHandle victim = s.start(ticker(t, "victim", live), nullptr);
  s.start(waitsOn(
              [&] {
                s.stop(victim);
                return true;
              },
              t, live),
          nullptr);
  d.frames(2);
  EXPECT_THAT(t.events, ElementsAre("victim@1", "resumed@1"));
  EXPECT_EQ(live, 0);
}

TEST_F(RoutineStop, StopDestroysLocalsAtOnceAndHandlesStaySafe) {
  const RoutineHandle a = s.start(ticker(t, "a", live), nullptr);
  const RoutineHandle b = s.start(ticker(t, "b", live), nullptr);
  d.frame();
  EXPECT_EQ(live, 2);
  s.stop(a);
  EXPECT_EQ(live, 1) << "stopping between steps destroys the frame immediately";
  s.stop(a);  // stale handle: harmless
  s.stop(RoutineHandle{});
  s.stop(RoutineHandle{999});
  EXPECT_FALSE(s.isRunning(a));
  EXPECT_TRUE(s.isRunning(b));
  const RoutineHandle c = s.start(ticker(t, "c", live), nullptr);
  EXPECT_NE(c, a) << "ids are never reused";
  d.frame();
  EXPECT_THAT(t.events, ElementsAre("a@1", "b@1", "b@2", "c@2"));
  EXPECT_EQ(s.count(), 2u);
}

Routine innerWithLocal(std::vector<std::string>& destroyed, int& live) {
  Noted n{destroyed, "inner"};
  Counted local(live);
  co_await WaitSeconds{10};
}

Routine outerWithLocal(std::vector<std::string>& destroyed, int& live) {
  Noted n{destroyed, "outer"};
  Counted local(live);
  co_await innerWithLocal(destroyed, live);
}

TEST_F(RoutineStop, NestedChainStopsWithItsParentInnermostFirst) {
  std::vector<std::string> destroyed;
  const RoutineHandle h = s.start(outerWithLocal(destroyed, live), nullptr);
  d.frames(2);
  EXPECT_EQ(live, 2);
  s.stop(h);
  EXPECT_EQ(live, 0);
  EXPECT_THAT(destroyed, ElementsAre("inner", "outer"));
}

TEST_F(RoutineStop, SchedulerDestructionDestroysEveryFrame) {
  std::vector<std::string> destroyed;
  {
    FrameDriver local(0.1);
    Trace lt(local.clock);
    local.scheduler.start(ticker(lt, "a", live), nullptr);
    local.scheduler.start(outerWithLocal(destroyed, live), nullptr);
    local.frames(2);
    EXPECT_EQ(live, 3);
  }
  EXPECT_EQ(live, 0);
  EXPECT_THAT(destroyed, ElementsAre("inner", "outer"));
}

// A local whose destructor starts a routine, as a component's cleanup might.
struct StartsOnDestroy {
  RoutineScheduler& s;
  Trace& t;
  int& live;
  ~StartsOnDestroy() { s.start(ticker(t, "from destructor", live), nullptr); }
};

Routine startsWhenDestroyed(RoutineScheduler& s, Trace& t, int& live) {
  StartsOnDestroy guard{s, t, live};
  co_await WaitSeconds{10};
}

TEST_F(RoutineStop, LocalsMayStartRoutinesWhileTheyAreDestroyed) {
  const int owner = 0;
  s.start(startsWhenDestroyed(s, t, live), &owner);
  s.stopOwner(&owner);
  EXPECT_EQ(s.count(), 1u);
  d.frame();
  EXPECT_THAT(t.events, ElementsAre("from destructor@1"));

  // While the scheduler itself goes away such starts are refused, leaving nothing behind.
  log::Capture capture;
  int lateLive = 0;
  {
    FrameDriver local(0.1);
    Trace lt(local.clock);
    local.scheduler.start(startsWhenDestroyed(local.scheduler, lt, lateLive), nullptr);
  }
  EXPECT_EQ(lateLive, 0);
  EXPECT_EQ(capture.lines(), 1) << capture.text();
}

Routine holdsParameter([[maybe_unused]] Counted param, Trace& t) {
  t.mark("ran");
  co_await NextFrame{};
}

TEST(RoutineLifetime, NeverStartedRoutineRunsNothingAndFreesItsFrame) {
  int live = 0;
  FrameDriver d(0.1);
  Trace t(d.clock);
  {
    const Counted arg(live);
    Routine r = holdsParameter(arg, t);
    EXPECT_EQ(live, 2) << "the frame holds its own copy";
    Routine moved = std::move(r);
    EXPECT_FALSE(r.valid());
    EXPECT_TRUE(moved.valid());
  }
  EXPECT_EQ(live, 0);
  EXPECT_TRUE(t.events.empty());
}

TEST(RoutineLifetime, EmptyRoutineIsRefusedWithOneLine) {
  log::Capture capture;
  FrameDriver d(0.1);
  const RoutineHandle h = d.scheduler.start(Routine{}, nullptr);
  EXPECT_FALSE(h.valid());
  EXPECT_FALSE(d.scheduler.isRunning(h));
  EXPECT_EQ(d.scheduler.count(), 0u);
  EXPECT_EQ(capture.lines(), 1) << capture.text();
}

Routine neverSuspends(Trace& t, int& live) {
  Counted local(live);
  t.mark("body");
  co_return;
}

TEST(RoutineLifetime, NeverSuspendingRoutineCompletesInsideStart) {
  int live = 0;
  FrameDriver d(0.1);
  Trace t(d.clock);
  const RoutineHandle h = d.scheduler.start(neverSuspends(t, live), nullptr);
  EXPECT_THAT(t.events, ElementsAre("body@0"));
  EXPECT_TRUE(h.valid());
  EXPECT_FALSE(d.scheduler.isRunning(h));
  EXPECT_EQ(d.scheduler.count(), 0u);
  EXPECT_EQ(live, 0);
}

// ---- exceptions

enum class Throw { InStart, AfterWait, InUncaughtChild, InPredicate, NonStandard };

Routine thrower(int depth, Throw where, int& live) {
  Counted local(live);
  if (where == Throw::InUncaughtChild && depth == 0) co_await thrower(1, where, live);
  if (where == Throw::InStart) throw std::runtime_error("boom");
  if (where == Throw::InPredicate) co_await WaitUntil{[]() -> bool { throw std::runtime_error("boom"); }};
  co_await NextFrame{};
  if (where == Throw::NonStandard) throw 42;
  throw std::runtime_error("boom");
}

TEST(RoutineExceptions, EndOnlyTheirRoutineWithOneLogLine) {
  struct Case {
    const char* name;
    Throw where;
    const char* logged;
  };
  const Case cases[] = {{"in start", Throw::InStart, "boom"},
                        {"after a wait", Throw::AfterWait, "boom"},
                        {"in an uncaught child", Throw::InUncaughtChild, "boom"},
                        {"in a predicate", Throw::InPredicate, "boom"},
                        {"not a std::exception", Throw::NonStandard, "unknown exception"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    log::Capture capture;
    FrameDriver d(0.1);
    Trace t(d.clock);
    int live = 0;
    d.scheduler.start(ticker(t, "before", live), nullptr);
    const RoutineHandle h = d.scheduler.start(thrower(0, k.where, live), nullptr);
    d.scheduler.start(ticker(t, "after", live), nullptr);
    d.frames(2);
    EXPECT_FALSE(d.scheduler.isRunning(h));
    EXPECT_EQ(live, 2) << "only the throwing routine's locals are gone";
    EXPECT_THAT(t.events, ElementsAre("before@1", "after@1", "before@2", "after@2"));
    EXPECT_EQ(capture.lines(), 1) << capture.text();
    EXPECT_TRUE(capture.contains(k.logged)) << capture.text();
  }
}

Routine failingChild(Trace& t) {
  co_await NextFrame{};
  t.mark("child throws");
  throw std::runtime_error("child failed");
}

Routine catchingParent(Trace& t) {
  try {
    co_await failingChild(t);
    t.mark("not reached");
  } catch (const std::runtime_error& e) {
    t.mark(std::string("caught ") + e.what());
  }
  co_await NextFrame{};
  t.mark("parent end");
}

TEST(RoutineExceptions, ChildExceptionReachesTheAwaitingParent) {
  log::Capture capture;
  FrameDriver d(0.1);
  Trace t(d.clock);
  d.scheduler.start(catchingParent(t), nullptr);
  d.frames(3);
  EXPECT_THAT(t.events, ElementsAre("child throws@1", "caught child failed@1", "parent end@2"));
  EXPECT_EQ(capture.lines(), 0) << "handled by game code, nothing to log: " << capture.text();
}

}  // namespace
}  // namespace bv
