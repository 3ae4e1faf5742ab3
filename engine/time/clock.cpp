#include "engine/time/clock.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace bv {

void Clock::advance(double realDt) {
  // An infinite step would poison the accumulated times for the rest of the run, so it is
  // rejected like NaN rather than clamped.
  if (!std::isfinite(realDt) || realDt < 0) {
    log::warn("Clock::advance: invalid frame time ", realDt, " s, treated as 0");
    realDt = 0;
  }
  ++frame_;
  unscaledDeltaTime_ = realDt;
  unscaledTime_ += realDt;
  deltaTime_ = std::min(realDt, maxDeltaTime_) * timeScale_;
  time_ += deltaTime_;
}

void Clock::setTimeScale(double scale) {
  if (!std::isfinite(scale) || scale < 0) {
    log::warn("Clock::setTimeScale: invalid scale ", scale, ", keeping ", timeScale_);
    return;
  }
  timeScale_ = scale;
}

void Clock::setMaxDeltaTime(double cap) {
  if (!std::isfinite(cap) || cap <= 0) {
    log::warn("Clock::setMaxDeltaTime: invalid cap ", cap, " s, keeping ", maxDeltaTime_, " s");
    return;
  }
  maxDeltaTime_ = cap;
}

}  // namespace bv
