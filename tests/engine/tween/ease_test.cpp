#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace bv {
namespace {

struct Sample {
  Ease ease;
  float t;
  double expected;
};

// Reference values from the usual closed forms of each curve, written independently of ease.cpp.
// clang-format off
const Sample kSamples[] = {
    {Ease::Linear, 0.1f, 0.1}, {Ease::Linear, 0.25f, 0.25}, {Ease::Linear, 0.5f, 0.5}, {Ease::Linear, 0.8f, 0.8},
    {Ease::InSine, 0.1f, 0.01231166}, {Ease::InSine, 0.25f, 0.07612047}, {Ease::InSine, 0.5f, 0.2928932}, {Ease::InSine, 0.8f, 0.690983},
    {Ease::OutSine, 0.1f, 0.1564345}, {Ease::OutSine, 0.25f, 0.3826834}, {Ease::OutSine, 0.5f, 0.7071068}, {Ease::OutSine, 0.8f, 0.9510565},
    {Ease::InOutSine, 0.1f, 0.02447174}, {Ease::InOutSine, 0.25f, 0.1464466}, {Ease::InOutSine, 0.5f, 0.5}, {Ease::InOutSine, 0.8f, 0.9045085},
    {Ease::InQuad, 0.1f, 0.01}, {Ease::InQuad, 0.25f, 0.0625}, {Ease::InQuad, 0.5f, 0.25}, {Ease::InQuad, 0.8f, 0.64},
    {Ease::OutQuad, 0.1f, 0.19}, {Ease::OutQuad, 0.25f, 0.4375}, {Ease::OutQuad, 0.5f, 0.75}, {Ease::OutQuad, 0.8f, 0.96},
    {Ease::InOutQuad, 0.1f, 0.02}, {Ease::InOutQuad, 0.25f, 0.125}, {Ease::InOutQuad, 0.5f, 0.5}, {Ease::InOutQuad, 0.8f, 0.92},
    {Ease::InCubic, 0.1f, 0.001}, {Ease::InCubic, 0.25f, 0.015625}, {Ease::InCubic, 0.5f, 0.125}, {Ease::InCubic, 0.8f, 0.512},
    {Ease::OutCubic, 0.1f, 0.271}, {Ease::OutCubic, 0.25f, 0.578125}, {Ease::OutCubic, 0.5f, 0.875}, {Ease::OutCubic, 0.8f, 0.992},
    {Ease::InOutCubic, 0.1f, 0.004}, {Ease::InOutCubic, 0.25f, 0.0625}, {Ease::InOutCubic, 0.5f, 0.5}, {Ease::InOutCubic, 0.8f, 0.968},
    {Ease::InQuart, 0.1f, 0.0001}, {Ease::InQuart, 0.25f, 0.00390625}, {Ease::InQuart, 0.5f, 0.0625}, {Ease::InQuart, 0.8f, 0.4096},
    {Ease::OutQuart, 0.1f, 0.3439}, {Ease::OutQuart, 0.25f, 0.6835938}, {Ease::OutQuart, 0.5f, 0.9375}, {Ease::OutQuart, 0.8f, 0.9984},
    {Ease::InOutQuart, 0.1f, 0.0008}, {Ease::InOutQuart, 0.25f, 0.03125}, {Ease::InOutQuart, 0.5f, 0.5}, {Ease::InOutQuart, 0.8f, 0.9872},
    {Ease::InQuint, 0.1f, 1e-05}, {Ease::InQuint, 0.25f, 0.0009765625}, {Ease::InQuint, 0.5f, 0.03125}, {Ease::InQuint, 0.8f, 0.32768},
    {Ease::OutQuint, 0.1f, 0.40951}, {Ease::OutQuint, 0.25f, 0.7626953}, {Ease::OutQuint, 0.5f, 0.96875}, {Ease::OutQuint, 0.8f, 0.99968},
    {Ease::InOutQuint, 0.1f, 0.00016}, {Ease::InOutQuint, 0.25f, 0.015625}, {Ease::InOutQuint, 0.5f, 0.5}, {Ease::InOutQuint, 0.8f, 0.99488},
    {Ease::InExpo, 0.1f, 0.001953125}, {Ease::InExpo, 0.25f, 0.005524272}, {Ease::InExpo, 0.5f, 0.03125}, {Ease::InExpo, 0.8f, 0.25},
    {Ease::OutExpo, 0.1f, 0.5}, {Ease::OutExpo, 0.25f, 0.8232233}, {Ease::OutExpo, 0.5f, 0.96875}, {Ease::OutExpo, 0.8f, 0.9960938},
    {Ease::InOutExpo, 0.1f, 0.001953125}, {Ease::InOutExpo, 0.25f, 0.015625}, {Ease::InOutExpo, 0.5f, 0.5}, {Ease::InOutExpo, 0.8f, 0.9921875},
    {Ease::InCirc, 0.1f, 0.005012563}, {Ease::InCirc, 0.25f, 0.03175416}, {Ease::InCirc, 0.5f, 0.1339746}, {Ease::InCirc, 0.8f, 0.4},
    {Ease::OutCirc, 0.1f, 0.4358899}, {Ease::OutCirc, 0.25f, 0.6614378}, {Ease::OutCirc, 0.5f, 0.8660254}, {Ease::OutCirc, 0.8f, 0.9797959},
    {Ease::InOutCirc, 0.1f, 0.01010205}, {Ease::InOutCirc, 0.25f, 0.0669873}, {Ease::InOutCirc, 0.5f, 0.5}, {Ease::InOutCirc, 0.8f, 0.9582576},
    {Ease::InBack, 0.1f, -0.01431422}, {Ease::InBack, 0.25f, -0.06413656}, {Ease::InBack, 0.5f, -0.0876975}, {Ease::InBack, 0.8f, 0.2941978},
    {Ease::OutBack, 0.1f, 0.408828}, {Ease::OutBack, 0.25f, 0.8174097}, {Ease::OutBack, 0.5f, 1.087697}, {Ease::OutBack, 0.8f, 1.046451},
    {Ease::InOutBack, 0.1f, -0.03751855}, {Ease::InOutBack, 0.25f, -0.09968184}, {Ease::InOutBack, 0.5f, 0.5}, {Ease::InOutBack, 0.8f, 1.092556},
    {Ease::InElastic, 0.1f, 0.001953125}, {Ease::InElastic, 0.25f, -0.005524272}, {Ease::InElastic, 0.5f, -0.015625}, {Ease::InElastic, 0.8f, -0.125},
    {Ease::OutElastic, 0.1f, 1.25}, {Ease::OutElastic, 0.25f, 0.9116117}, {Ease::OutElastic, 0.5f, 1.015625}, {Ease::OutElastic, 0.8f, 1.001953},
    {Ease::InOutElastic, 0.1f, 0.0003391566}, {Ease::InOutElastic, 0.25f, 0.01196944}, {Ease::InOutElastic, 0.5f, 0.5}, {Ease::InOutElastic, 0.8f, 1.003906},
    {Ease::InBounce, 0.1f, 0.011875}, {Ease::InBounce, 0.3f, 0.069375}, {Ease::InBounce, 0.5f, 0.234375}, {Ease::InBounce, 0.8f, 0.6975}, {Ease::InBounce, 0.95f, 0.9810937},
    {Ease::OutBounce, 0.1f, 0.075625}, {Ease::OutBounce, 0.3f, 0.680625}, {Ease::OutBounce, 0.5f, 0.765625}, {Ease::OutBounce, 0.8f, 0.94}, {Ease::OutBounce, 0.95f, 0.9845312},
    {Ease::InOutBounce, 0.1f, 0.03}, {Ease::InOutBounce, 0.3f, 0.045}, {Ease::InOutBounce, 0.5f, 0.5}, {Ease::InOutBounce, 0.8f, 0.88625}, {Ease::InOutBounce, 0.95f, 0.9940625},
};
// clang-format on

TEST(Ease, SampledValuesMatchTheClosedForms) {
  for (const Sample& s : kSamples)
    EXPECT_NEAR(ease(s.ease, s.t), s.expected, 2e-6) << easeName(s.ease) << " at " << s.t;
}

TEST(Ease, EveryCurveHitsZeroAndOneExactlyAndClampsOutside) {
  const EaseParams shapes[] = {{}, {0.0f, 1.0f, 0.0f}, {3.0f, 2.5f, 0.2f}, {1.70158f, 0.5f, 1.0f}};
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    for (const EaseParams& p : shapes) {
      EXPECT_EQ(ease(e, 0.0f, p), 0.0f) << easeName(e);
      EXPECT_EQ(ease(e, 1.0f, p), 1.0f) << easeName(e);
      EXPECT_EQ(ease(e, -0.5f, p), 0.0f) << easeName(e);
      EXPECT_EQ(ease(e, 1.5f, p), 1.0f) << easeName(e);
    }
    EXPECT_EQ(ease(e, std::nanf("")), 0.0f) << easeName(e);
  }
}

TEST(Ease, ShapeParametersChangeTheirFamilyOnly) {
  // Without overshoot, Back is the cubic.
  EXPECT_NEAR(ease(Ease::OutBack, 0.5f, {0.0f, 1.0f, 0.0f}), 0.875, 1e-6);
  EXPECT_NEAR(ease(Ease::InBack, 0.5f, {0.0f, 1.0f, 0.0f}), 0.125, 1e-6);
  EXPECT_LT(ease(Ease::InBack, 0.5f, {3.0f, 1.0f, 0.0f}), ease(Ease::InBack, 0.5f));
  // Elastic amplitude and period, against Penner's form.
  EXPECT_NEAR(ease(Ease::OutElastic, 0.5f, {1.70158f, 2.0f, 0.3f}), 0.96875, 1e-6);
  EXPECT_NEAR(ease(Ease::OutElastic, 0.3f, {1.70158f, 1.0f, 0.6f}), 1.125, 1e-6);
  EXPECT_NEAR(ease(Ease::OutElastic, 0.2f, {1.70158f, 1.5f, 0.4f}), 1.25, 1e-6);
  // Amplitude below 1 cannot reach the end and behaves as 1.
  EXPECT_FLOAT_EQ(ease(Ease::OutElastic, 0.5f, {1.70158f, 0.3f, 0.0f}), ease(Ease::OutElastic, 0.5f));
  // Other families ignore the parameters.
  EXPECT_FLOAT_EQ(ease(Ease::OutQuad, 0.3f, {9.0f, 9.0f, 9.0f}), ease(Ease::OutQuad, 0.3f));
}

TEST(Ease, NamesRoundTripAndParseWithoutCase) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    ASSERT_EQ(easeFromName(easeName(e)), e) << easeName(e);
  }
  EXPECT_EQ(easeName(Ease::InOutBack), "InOutBack");
  EXPECT_EQ(easeFromName("outquad"), Ease::OutQuad);
  EXPECT_EQ(easeFromName("OUTBOUNCE"), Ease::OutBounce);
  EXPECT_FALSE(easeFromName("OutQuadd"));
  EXPECT_FALSE(easeFromName("Out Quad"));
  EXPECT_FALSE(easeFromName(""));
  EXPECT_EQ(easeName(static_cast<Ease>(999)), "Unknown");
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

}  // namespace
}  // namespace bv
