#include "engine/tween/ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace bv {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kHalfPi = 0.5 * std::numbers::pi;

double outBounce(double t) {
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// Penner's elastic: an amplitude below 1 cannot reach the end value, so it is lifted to 1.
struct Elastic {
  double a, p, s;
  Elastic(const EaseParams& params, double defaultPeriod) {
    p = params.period > 0 ? params.period : defaultPeriod;
    a = params.amplitude;
    if (!(a >= 1)) {
      a = 1;
      s = p / 4;
    } else {
      s = p / kTwoPi * std::asin(1 / a);
    }
  }
  // The decaying oscillation around 0 that In and InOut mirror.
  double wave(double u) const { return a * std::exp2(10 * u) * std::sin((u - s) * kTwoPi / p); }
};

double evaluate(Ease e, double t, const EaseParams& params) {
  const double s = params.overshoot;
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5 * (std::cos(std::numbers::pi * t) - 1);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const double u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InOutCubic: {
      if (t < 0.5) return 4 * t * t * t;
      const double u = 2 * t - 2;
      return 0.5 * u * u * u + 1;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      const double u = t - 1;
      return 1 - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5) return 8 * t * t * t * t;
      const double u = t - 1;
      return 1 - 8 * u * u * u * u;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      const double u = t - 1;
      return u * u * u * u * u + 1;
    }
    case Ease::InOutQuint: {
      if (t < 0.5) return 16 * t * t * t * t * t;
      const double u = 2 * t - 2;
      return 0.5 * u * u * u * u * u + 1;
    }
    case Ease::InExpo:
      return std::exp2(10 * (t - 1));
    case Ease::OutExpo:
      return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5 ? 0.5 * std::exp2(20 * t - 10) : 1 - 0.5 * std::exp2(-20 * t + 10);
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5 ? 0.5 * (1 - std::sqrt(1 - 4 * t * t))
                     : 0.5 * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
    case Ease::InBack:
      return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
      const double u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
      const double k = s * 1.525;
      double u = 2 * t;
      if (u < 1) return 0.5 * (u * u * ((k + 1) * u - k));
      u -= 2;
      return 0.5 * (u * u * ((k + 1) * u + k) + 2);
    }
    case Ease::InElastic:
      return -Elastic(params, 0.3).wave(t - 1);
    case Ease::OutElastic: {
      // The mirror image of In: decays from the start instead of growing towards the end.
      const Elastic el(params, 0.3);
      return el.a * std::exp2(-10 * t) * std::sin((t - el.s) * kTwoPi / el.p) + 1;
    }
    case Ease::InOutElastic: {
      const Elastic el(params, 0.45);
      const double u = 2 * t - 1;
      if (u < 0) return -0.5 * el.wave(u);
      return 0.5 * el.a * std::exp2(-10 * u) * std::sin((u - el.s) * kTwoPi / el.p) + 1;
    }
    case Ease::InBounce:
      return 1 - outBounce(1 - t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5 ? 0.5 * (1 - outBounce(1 - 2 * t)) : 0.5 * outBounce(2 * t - 1) + 0.5;
  }
  return t;  // an out-of-range enum value plays linear rather than freezing
}

// clang-format off
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};
// clang-format on

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

float ease(Ease e, float t) { return ease(e, t, EaseParams{}); }

float ease(Ease e, float t, const EaseParams& params) {
  // NaN progress counts as the start: a broken clock must not push NaN into a setter.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  return static_cast<float>(evaluate(e, t, params));
}

std::optional<Ease> easeFromName(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i)
    if (sameLetters(name, kNames[i])) return static_cast<Ease>(i);
  return std::nullopt;
}

std::string_view easeName(Ease e) {
  const int i = static_cast<int>(e);
  return (i >= 0 && i < kEaseCount) ? kNames[i] : std::string_view("Unknown");
}

}  // namespace bv
