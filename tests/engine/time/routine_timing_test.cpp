// When routines resume: the wait table, start order, starts during a step, predicates.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "engine/base/log.h"
#include "tests/engine/time/frame_driver.h"

namespace bv {
namespace {

using test::FrameDriver;
using test::Trace;
using testing::ElementsAre;

enum class Kind { Seconds, Realtime, Frames, Next, Until };

// The awaitable named by kind; Until waits for amount as a frame number.
Routine waitOnce(Kind kind, double amount, const Clock& clock, std::optional<std::uint64_t>& resumedAt) {
  switch (kind) {
    case Kind::Seconds:
      co_await WaitSeconds{amount};
      break;
    case Kind::Realtime:
      co_await WaitSecondsRealtime{amount};
      break;
    case Kind::Frames:
      co_await WaitFrames{static_cast<int>(amount)};
      break;
    case Kind::Next:
      co_await NextFrame{};
      break;
    case Kind::Until:
      co_await WaitUntil{[&clock, amount] { return static_cast<double>(clock.frame()) >= amount; }};
      break;
  }
  resumedAt = clock.frame();
}

struct TimingCase {
  const char* name;
  double dt;
  double scale;
  Kind kind;
  double amount;
  int startFrame;                            // frames stepped before the routine starts
  std::optional<std::uint64_t> resumeFrame;  // nullopt: still waiting after 1000 frames
  int logLines = 0;
};

// Test output names the case instead of dumping its bytes.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class RoutineTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(RoutineTiming, ResumesOnTheExpectedFrame) {
  const TimingCase& k = GetParam();
  log::Capture capture;
  FrameDriver d(k.dt);
  d.clock.setTimeScale(k.scale);
  d.frames(k.startFrame);
  std::optional<std::uint64_t> resumedAt;
  const RoutineHandle h = d.scheduler.start(waitOnce(k.kind, k.amount, d.clock, resumedAt), nullptr);
  ASSERT_FALSE(resumedAt) << "no wait is over in the frame it began";
  const auto frame = d.frameWhen([&] { return resumedAt.has_value(); });
  EXPECT_EQ(frame, k.resumeFrame);
  EXPECT_EQ(d.scheduler.isRunning(h), !k.resumeFrame.has_value());
  EXPECT_EQ(capture.lines(), k.logLines) << capture.text();
}

constexpr double k60 = 1.0 / 60.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::nullopt_t kNever = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Table, RoutineTiming,
    testing::Values(
        // Scaled seconds across frame rates: sums of 1/60 must not slip a frame.
        TimingCase{"dt100ms_wait300ms", 0.1, 1, Kind::Seconds, 0.3, 0, 3},
        TimingCase{"dt100ms_wait1s", 0.1, 1, Kind::Seconds, 1.0, 0, 10},
        TimingCase{"dt100ms_wait100ms", 0.1, 1, Kind::Seconds, 0.1, 0, 1},
        TimingCase{"dt100ms_wait0", 0.1, 1, Kind::Seconds, 0, 0, 1},
        TimingCase{"dt60th_wait300ms", k60, 1, Kind::Seconds, 0.3, 0, 18},
        TimingCase{"dt60th_wait1s", k60, 1, Kind::Seconds, 1.0, 0, 60},
        TimingCase{"dt60th_wait100ms", k60, 1, Kind::Seconds, 0.1, 0, 6},
        TimingCase{"dt60th_wait0", k60, 1, Kind::Seconds, 0, 0, 1},
        TimingCase{"dt50ms_wait300ms", 0.05, 1, Kind::Seconds, 0.3, 0, 6},
        TimingCase{"dt50ms_wait1s", 0.05, 1, Kind::Seconds, 1.0, 0, 20},
        TimingCase{"dt50ms_wait100ms", 0.05, 1, Kind::Seconds, 0.1, 0, 2},
        TimingCase{"dt50ms_wait0", 0.05, 1, Kind::Seconds, 0, 0, 1},
        TimingCase{"dt40ms_wait100ms_rounds_up", 0.04, 1, Kind::Seconds, 0.1, 0, 3},
        // Started mid-run: the wait counts from the time it began, not from zero.
        TimingCase{"started_at_frame7_wait300ms", 0.1, 1, Kind::Seconds, 0.3, 7, 10},
        TimingCase{"started_at_frame59_dt60th_wait1s", k60, 1, Kind::Seconds, 1.0, 59, 119},
        // Time scale: scaled waits stretch or stand still, real-time waits do not.
        TimingCase{"scale_half_scaled_wait", 0.1, 0.5, Kind::Seconds, 0.3, 0, 6},
        TimingCase{"scale_half_realtime_wait", 0.1, 0.5, Kind::Realtime, 0.3, 0, 3},
        TimingCase{"scale_zero_scaled_wait", 0.1, 0, Kind::Seconds, 0.3, 0, kNever},
        TimingCase{"scale_zero_realtime_wait", 0.1, 0, Kind::Realtime, 0.3, 0, 3},
        TimingCase{"scale_zero_dt60th_realtime_wait1s", k60, 0, Kind::Realtime, 1.0, 0, 60},
        TimingCase{"scale_zero_realtime_wait0", 0.1, 0, Kind::Realtime, 0, 0, 1},
        // Stalls: scaled time is capped per frame, real time is not.
        TimingCase{"stall_scaled_wait_capped", 0.5, 1, Kind::Seconds, 1.0, 0, 4},
        TimingCase{"stall_realtime_wait_uncapped", 0.5, 1, Kind::Realtime, 1.0, 0, 2},
        // Frame counts ignore time entirely.
        TimingCase{"frames1", 0.1, 1, Kind::Frames, 1, 0, 1},
        TimingCase{"frames3", 0.1, 1, Kind::Frames, 3, 0, 3},
        TimingCase{"frames3_dt60th", k60, 1, Kind::Frames, 3, 0, 3},
        TimingCase{"frames3_paused", 0.1, 0, Kind::Frames, 3, 0, 3},
        TimingCase{"frames3_started_at_frame7", 0.1, 1, Kind::Frames, 3, 7, 10},
        TimingCase{"frames0_is_next_frame", 0.1, 1, Kind::Frames, 0, 0, 1},
        TimingCase{"next_frame", 0.1, 1, Kind::Next, 0, 0, 1},
        TimingCase{"until_already_true_waits_a_frame", 0.1, 1, Kind::Until, 0, 0, 1},
        TimingCase{"until_frame5", 0.1, 1, Kind::Until, 5, 0, 5},
        // Bad durations log and behave as zero; infinity is a real "forever".
        TimingCase{"negative_seconds", 0.1, 1, Kind::Seconds, -1, 0, 1, 1},
        TimingCase{"nan_seconds", 0.1, 1, Kind::Seconds, kNaN, 0, 1, 1},
        TimingCase{"nan_realtime_seconds", 0.1, 1, Kind::Realtime, kNaN, 0, 1, 1},
        TimingCase{"negative_frames", 0.1, 1, Kind::Frames, -2, 0, 1, 1},
        TimingCase{"infinite_seconds", 0.1, 1, Kind::Seconds, kInf, 0, kNever}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RoutineTiming, PauseInTheMiddleOfAScaledWaitExtendsItByThePause) {
  FrameDriver d(0.1);
  std::optional<std::uint64_t> scaled, realtime;
  d.scheduler.start(waitOnce(Kind::Seconds, 1.0, d.clock, scaled), nullptr);
  d.scheduler.start(waitOnce(Kind::Realtime, 1.0, d.clock, realtime), nullptr);
  d.frames(3);
  d.clock.setTimeScale(0);
  d.frames(5);
  d.clock.setTimeScale(1);
  d.frames(20);
  EXPECT_EQ(scaled, 15u);
  EXPECT_EQ(realtime, 10u);
}

// Marks every frame it runs in, n times, then marks its end.
Routine ticker(Trace& t, std::string name, int n) {
  for (int i = 0; i < n; ++i) {
    t.mark(name);
    co_await NextFrame{};
  }
  t.mark(name + " end");
}

Routine markAfter(Trace& t, std::string name, Kind kind, double amount, const Clock& clock) {
  std::optional<std::uint64_t> unused;
  co_await waitOnce(kind, amount, clock, unused);
  t.mark(name);
}

TEST(RoutineOrder, RoutinesDueInTheSameStepResumeInStartOrder) {
  // Four different waits all ending in frame 3; the order must follow start order whatever the
  // wait kind, so run the same set in two start orders.
  struct Due {
    const char* name;
    Kind kind;
    double amount;
  };
  const Due dues[] = {{"frames", Kind::Frames, 3},
                      {"seconds", Kind::Seconds, 0.3},
                      {"realtime", Kind::Realtime, 0.3},
                      {"until", Kind::Until, 3}};
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "forward");
    FrameDriver d(0.1);
    Trace t(d.clock);
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i) {
      const Due& s = dues[reversed ? 3 - i : i];
      d.scheduler.start(markAfter(t, s.name, s.kind, s.amount, d.clock), nullptr);
      expected.push_back(std::string(s.name) + "@3");
    }
    d.frames(4);
    EXPECT_EQ(t.events, expected);
  }
}

TEST(RoutineOrder, StartRunsTheBodyToItsFirstWaitAtOnce) {
  FrameDriver d(0.1);
  Trace t(d.clock);
  d.scheduler.start(ticker(t, "a", 2), nullptr);
  EXPECT_THAT(t.events, ElementsAre("a@0"));
  d.frames(3);
  EXPECT_THAT(t.events, ElementsAre("a@0", "a@1", "a end@2"));
}

TEST(RoutineOrder, StartedBetweenAdvanceAndStepIsFirstCheckedNextFrame) {
  // The usual case: a component's update starts a routine after the clock moved to frame 1.
  FrameDriver d(0.1);
  Trace t(d.clock);
  d.clock.advance(0.1);
  d.scheduler.start(ticker(t, "a", 1), nullptr);
  d.scheduler.step(d.clock);
  EXPECT_THAT(t.events, ElementsAre("a@1"));
  d.frame();
  EXPECT_THAT(t.events, ElementsAre("a@1", "a end@2"));
}

Routine spawner(RoutineScheduler& s, Trace& t) {
  co_await NextFrame{};
  t.mark("spawner");
  s.start(ticker(t, "child", 2), nullptr);
  t.mark("spawner after start");
  co_await NextFrame{};
  t.mark("spawner end");
}

TEST(RoutineOrder, StartedDuringAStepJoinsTheEndAndWaitsForTheNextFrame) {
  FrameDriver d(0.1);
  Trace t(d.clock);
  d.scheduler.start(spawner(d.scheduler, t), nullptr);
  d.scheduler.start(ticker(t, "late", 3), nullptr);
  d.frames(3);
  EXPECT_THAT(t.events, ElementsAre("late@0",                                                   //
                                    "spawner@1", "child@1", "spawner after start@1", "late@1",  //
                                    "spawner end@2", "late@2", "child@2",                       //
                                    "late end@3", "child end@3"));
}

TEST(RoutineOrder, SecondStepInTheSameFrameResumesNothingNew) {
  FrameDriver d(0.1);
  Trace t(d.clock);
  d.scheduler.start(ticker(t, "a", 3), nullptr);
  d.frame();
  d.scheduler.step(d.clock);
  EXPECT_THAT(t.events, ElementsAre("a@0", "a@1"));
}

Routine recursive(Trace& t, int depth) {
  if (depth > 0) co_await recursive(t, depth - 1);
  co_await NextFrame{};
  t.mark("level" + std::to_string(depth));
}

TEST(RoutineOrder, NestedChainResumesEachLevelTheFrameAfterItsChildEnded) {
  FrameDriver d(0.1);
  Trace t(d.clock);
  const RoutineHandle h = d.scheduler.start(recursive(t, 3), nullptr);
  EXPECT_EQ(d.scheduler.count(), 1u) << "a nested chain is one routine";
  d.frames(5);
  EXPECT_THAT(t.events, ElementsAre("level0@1", "level1@2", "level2@3", "level3@4"));
  EXPECT_FALSE(d.scheduler.isRunning(h));
}

Routine inner(Trace& t, double seconds) {
  t.mark("inner begin");
  co_await WaitSeconds{seconds};
  t.mark("inner end");
}

Routine instant(Trace& t) {
  t.mark("instant");
  co_return;
}

Routine outer(Trace& t) {
  t.mark("outer begin");
  co_await inner(t, 0.2);
  t.mark("outer after inner");
  co_await instant(t);
  t.mark("outer after instant");
  co_await inner(t, 0);
  t.mark("outer end");
}

TEST(RoutineNesting, OuterContinuesInTheStepTheInnerEnds) {
  FrameDriver d(0.1);
  Trace t(d.clock);
  const RoutineHandle h = d.scheduler.start(outer(t), nullptr);
  EXPECT_THAT(t.events, ElementsAre("outer begin@0", "inner begin@0"));
  d.frames(4);
  EXPECT_THAT(t.events,
              ElementsAre("outer begin@0", "inner begin@0", "inner end@2", "outer after inner@2", "instant@2",
                          "outer after instant@2", "inner begin@2", "inner end@3", "outer end@3"));
  EXPECT_FALSE(d.scheduler.isRunning(h));
}

Routine awaitsOnlyInstant(Trace& t) {
  co_await instant(t);
  co_await instant(t);
  t.mark("done");
}

TEST(RoutineNesting, ChainThatNeverSuspendsEndsInsideStart) {
  FrameDriver d(0.1);
  Trace t(d.clock);
  const RoutineHandle h = d.scheduler.start(awaitsOnlyInstant(t), nullptr);
  EXPECT_THAT(t.events, ElementsAre("instant@0", "instant@0", "done@0"));
  EXPECT_TRUE(h.valid());
  EXPECT_FALSE(d.scheduler.isRunning(h));
  EXPECT_EQ(d.scheduler.count(), 0u);
}

Routine awaitsEmpty(Trace& t) {
  Routine none;
  co_await std::move(none);
  t.mark("after empty");
}

TEST(RoutineNesting, AwaitingAnEmptyRoutineLogsAndContinues) {
  log::Capture capture;
  FrameDriver d(0.1);
  Trace t(d.clock);
  d.scheduler.start(awaitsEmpty(t), nullptr);
  EXPECT_THAT(t.events, ElementsAre("after empty@0"));
  EXPECT_EQ(capture.lines(), 1) << capture.text();
}

Routine waitPredicate(bool until, std::function<bool()> predicate, Trace& t) {
  if (until) {
    co_await WaitUntil{predicate};
  } else {
    co_await WaitWhile{predicate};
  }
  t.mark("resumed");
}

TEST(RoutinePredicates, CheckedOncePerStepFromTheNextStepOn) {
  struct Case {
    bool until;
    int flipFrame;  // the predicate's condition holds from this frame on
    const char* expected;
    int calls;
  };
  const Case cases[] = {{true, 0, "resumed@1", 1},
                        {true, 4, "resumed@4", 4},
                        {false, 0, "resumed@1", 1},
                        {false, 4, "resumed@4", 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.until ? "until" : "while") + " flip " + std::to_string(k.flipFrame));
    FrameDriver d(0.1);
    Trace t(d.clock);
    int calls = 0;
    auto condition = [&] {
      ++calls;
      return static_cast<int>(d.clock.frame()) >= k.flipFrame;
    };
    std::function<bool()> predicate = condition;
    if (!k.until) predicate = [condition]() mutable { return !condition(); };
    d.scheduler.start(waitPredicate(k.until, predicate, t), nullptr);
    EXPECT_EQ(calls, 0) << "no check inside start";
    d.frames(8);
    EXPECT_THAT(t.events, ElementsAre(k.expected));
    EXPECT_EQ(calls, k.calls);
  }
}

TEST(RoutinePredicates, EmptyPredicateLogsAndWaitsOneFrame) {
  log::Capture capture;
  FrameDriver d(0.1);
  Trace t(d.clock);
  d.scheduler.start(waitPredicate(true, nullptr, t), nullptr);
  d.scheduler.start(waitPredicate(false, nullptr, t), nullptr);
  d.frames(2);
  EXPECT_THAT(t.events, ElementsAre("resumed@1", "resumed@1"));
  EXPECT_EQ(capture.lines(), 2) << capture.text();
}

}  // namespace
}  // namespace bv
