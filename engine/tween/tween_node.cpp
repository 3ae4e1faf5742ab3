#include "engine/tween/tween_node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/tween/tween_manager.h"

namespace bv::tween_detail {

double TweenNode::snap(double t) const {
  // The end first: a loop shorter than the tolerance must not keep a tween alive for a frame.
  const double end = total();
  if (std::abs(t - end) <= kTweenEpsilon) return end;
  if (std::abs(t - delay) <= kTweenEpsilon) return delay;
  return t;
}

// For t strictly inside (delay, total), so duration > 0. A boundary counts as reached within
// the tolerance, so 0.3 s of 1/60 steps lands at the start of the second 0.3 s loop.
TweenNode::Spot TweenNode::locate(double t) const {
  const double r = t - delay;
  if (loops == 1) return {0, std::clamp(r, 0.0, duration)};
  // Most frames stay in the loop of the previous frame: no division needed.
  const double loopStart = static_cast<double>(loop) * duration;
  if (r + kTweenEpsilon >= loopStart && r + kTweenEpsilon < loopStart + duration)
    return {loop, std::clamp(r - loopStart, 0.0, duration)};
  // Clamped before the conversion: a double past the int64 range would be undefined.
  auto k = static_cast<std::int64_t>(std::min(std::floor((r + kTweenEpsilon) * invDuration), 9.0e18));
  if (k < 0) k = 0;
  if (loops >= 0 && k > loops - 1) k = loops - 1;
  return {k, std::clamp(r - static_cast<double>(k) * duration, 0.0, duration)};
}

std::int64_t TweenNode::currentLoop() const { return pos <= delay ? 0 : loop; }

double TweenNode::progress(std::int64_t lap, double local) const {
  const double u = duration > 0 ? std::clamp(local * invDuration, 0.0, 1.0) : 1.0;
  return forwardLoop(lap) ? u : 1.0 - u;
}

float TweenNode::eased(std::int64_t lap, double local) const {
  return bv::ease(ease, static_cast<float>(progress(lap, local)), easeParams);
}

bool TweenNode::alive() {
  if (killed) return false;
  if (hasLink && link.expired()) {
    manager->killNode(*this, /*silent=*/true);
    return false;
  }
  return true;
}

bool TweenNode::fire(TweenCallback Callbacks::*which) {
  if (killed) return false;
  // No user code runs without a callback, so nothing can have changed.
  if (!callbacks || !((*callbacks).*which)) return true;
  if (!alive()) return false;
  ((*callbacks).*which)();
  return alive();
}

void TweenNode::goTo(double t, bool silent) {
  if (std::isnan(t)) return;
  t = snap(t);
  if (!alive() || t == pos) return;
  locked = true;
  if (t > pos)
    forward(t, silent);
  else
    backward(t, silent);
}

void TweenNode::forward(double t, bool silent) {
  const double from = pos;
  pos = t;
  if (t < delay || from >= total()) return;

  const bool entering = from < delay;
  if (entering && !enter(silent)) return;
  const double end = total();
  const std::int64_t first = entering ? 0 : loop;
  const Spot b = t >= end ? Spot{loops - 1, duration} : locate(t);
  loop = b.loop;
  if (first == b.loop) {
    // Every frame but those that cross a loop end.
    drive(b.loop, b.local, silent);
    if (!alive()) return;
  } else if (!walkLoops(first, b, silent)) {
    return;
  }
  if (!silent && !fire(&Callbacks::onUpdate)) return;
  if (t >= end && !completeFired) finish(silent);
}

bool TweenNode::enter(bool silent) {
  if (infinite() && duration < kTweenEpsilon) {
    // Endless loops of nothing would never let time pass.
    log::warn("tween: endless loops of a zero-length tween or sequence play once");
    loops = 1;
  }
  if (!captured) {
    captured = true;
    capture();
    if (!alive()) return false;
  }
  if (!startFired) {
    startFired = true;
    if (!silent && !fire(&Callbacks::onStart)) return false;
  }
  invDuration = duration > 0 ? 1.0 / duration : 0.0;
  enterFromStart();
  return alive();
}

bool TweenNode::walkLoops(std::int64_t first, Spot b, bool silent) {
  const bool loopEndsSeen = hasLoopContent() || (callbacks && callbacks->onStepComplete);
  for (std::int64_t k = first;; ++k) {
    if (k < b.loop && !loopEndsSeen) k = b.loop;
    drive(k, k == b.loop ? b.local : duration, silent);
    if (!alive()) return false;
    if (k == b.loop) return true;
    if (!silent && !fire(&Callbacks::onStepComplete)) return false;
    turnForward(k);
    if (!alive()) return false;
  }
}

void TweenNode::finish(bool silent) {
  completeFired = true;
  reachedEnd(silent);
  if (!alive() || silent) return;
  if (!fire(&Callbacks::onStepComplete)) return;
  fire(&Callbacks::onComplete);
}

void TweenNode::backward(double t, bool silent) {
  const double from = pos;
  pos = t;
  const double end = total();
  // Nothing to unwind while both ends lie before the content or past its end; arriving exactly
  // at the end from past it does cross the end instant, so its events happen.
  if (from > delay && t <= end && from > t) {
    const Spot last{loops - 1, duration};
    const std::int64_t first = from >= end ? last.loop : loop;
    const Spot b = t >= end ? last : t <= delay ? Spot{0, 0.0} : locate(t);
    loop = b.loop;
    if (from > end) enterFromEnd(first);
    for (std::int64_t k = first;; --k) {
      if (k > b.loop && !hasLoopContent()) k = b.loop;
      drive(k, k == b.loop ? b.local : 0.0, silent);
      if (!alive()) return;
      if (k == b.loop) break;
      turnBackward(k);
      if (!alive()) return;
    }
    if (!silent && !fire(&Callbacks::onUpdate)) return;
  }
  if (t < end) completeFired = false;
  if (t < delay) startFired = false;
}

}  // namespace bv::tween_detail
