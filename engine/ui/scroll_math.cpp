#include "engine/ui/scroll_math.h"

#include <algorithm>
#include <cmath>

namespace bv::ui {

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  if (dt <= 0) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // A cheap, accurate stand-in for exp(-x) over the range a frame step covers.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}

float rubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  const float k = std::abs(overStretch) * 0.55f / viewSize + 1.0f;
  return (1.0f - 1.0f / k) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

}  // namespace bv::ui
