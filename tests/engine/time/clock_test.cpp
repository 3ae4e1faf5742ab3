#include "engine/time/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "engine/base/log.h"

namespace bv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Clock, StartsAtRestOnFrameZero) {
  const Clock c;
  EXPECT_EQ(c.frame(), 0u);
  EXPECT_EQ(c.time(), 0.0);
  EXPECT_EQ(c.unscaledTime(), 0.0);
  EXPECT_EQ(c.deltaTime(), 0.0);
  EXPECT_EQ(c.timeScale(), 1.0);
  EXPECT_EQ(c.maxDeltaTime(), kDefaultMaxDeltaTime);
}

struct AdvanceCase {
  const char* name;
  double scale;
  std::vector<double> dts;
  double deltaTime, unscaledDeltaTime, time, unscaledTime;  // after the last advance
  int logLines;
};

// Test output names the case instead of dumping its bytes.
void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.name; }

class ClockAdvance : public testing::TestWithParam<AdvanceCase> {};

TEST_P(ClockAdvance, AccumulatesScaledAndUnscaledTime) {
  const AdvanceCase& k = GetParam();
  log::Capture capture;
  Clock c;
  c.setTimeScale(k.scale);
  for (double dt : k.dts) c.advance(dt);
  EXPECT_EQ(c.frame(), k.dts.size()) << "every advance is a frame, even a rejected one";
  EXPECT_NEAR(c.deltaTime(), k.deltaTime, 1e-12);
  EXPECT_NEAR(c.unscaledDeltaTime(), k.unscaledDeltaTime, 1e-12);
  EXPECT_NEAR(c.time(), k.time, 1e-12);
  EXPECT_NEAR(c.unscaledTime(), k.unscaledTime, 1e-12);
  EXPECT_EQ(capture.lines(), k.logLines) << capture.text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClockAdvance,
    testing::Values(AdvanceCase{"fixed_steps", 1, {0.1, 0.1, 0.1}, 0.1, 0.1, 0.3, 0.3, 0},
                    AdvanceCase{"half_speed", 0.5, {0.1, 0.1}, 0.05, 0.1, 0.1, 0.2, 0},
                    AdvanceCase{"paused_scale_zero", 0, {0.1, 0.1, 0.1}, 0, 0.1, 0, 0.3, 0},
                    AdvanceCase{"double_speed", 2, {0.1}, 0.2, 0.1, 0.2, 0.1, 0},
                    AdvanceCase{"negative_dt_is_zero", 1, {0.1, -0.5}, 0, 0, 0.1, 0.1, 1},
                    AdvanceCase{"nan_dt_is_zero", 1, {0.1, kNaN}, 0, 0, 0.1, 0.1, 1},
                    AdvanceCase{"infinite_dt_is_zero", 1, {kInf, 0.1}, 0.1, 0.1, 0.1, 0.1, 1},
                    AdvanceCase{"stall_capped_for_scaled_only", 1, {0.1, 2.0}, 0.25, 2.0, 0.35, 2.1, 0},
                    AdvanceCase{"cap_applies_before_scale", 0.5, {1.0}, 0.125, 1.0, 0.125, 1.0, 0},
                    AdvanceCase{"exactly_the_cap", 1, {0.25}, 0.25, 0.25, 0.25, 0.25, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Clock, TimeScaleChangeTakesEffectOnTheNextAdvance) {
  Clock c;
  c.advance(0.1);
  c.setTimeScale(0);
  EXPECT_NEAR(c.deltaTime(), 0.1, 1e-12) << "the frame already taken keeps its delta";
  c.advance(0.1);
  c.advance(0.1);
  c.setTimeScale(1);
  c.advance(0.1);
  EXPECT_NEAR(c.time(), 0.2, 1e-12);
  EXPECT_NEAR(c.unscaledTime(), 0.4, 1e-12);
}

TEST(Clock, RefusesInvalidScaleAndCapKeepingThePreviousValue) {
  log::Capture capture;
  Clock c;
  c.setTimeScale(0.5);
  for (double bad : {-1.0, kNaN, kInf}) c.setTimeScale(bad);
  EXPECT_EQ(c.timeScale(), 0.5);

  c.setMaxDeltaTime(0.1);
  for (double bad : {0.0, -0.1, kNaN, kInf}) c.setMaxDeltaTime(bad);
  EXPECT_EQ(c.maxDeltaTime(), 0.1);
  EXPECT_EQ(capture.lines(), 7) << capture.text();

  c.advance(0.3);
  EXPECT_NEAR(c.deltaTime(), 0.05, 1e-12) << "custom cap 0.1, then scale 0.5";
}

}  // namespace
}  // namespace bv
