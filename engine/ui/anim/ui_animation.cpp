#include "engine/ui/anim/ui_animation.h"

#include <algorithm>

namespace bv::ui::anim {
namespace {

// Calls f(enabled, startDelay, end) for each channel the kind plays.
template <class F>
void forPlayed(const UIAnimation& a, F&& f) {
  f(a.move.enabled, a.move.startDelay, a.move.end());
  f(a.rotate.enabled, a.rotate.startDelay, a.rotate.end());
  f(a.scale.enabled, a.scale.startDelay, a.scale.end());
  if (a.playsFade()) f(a.fade.enabled, a.fade.startDelay, a.fade.end());
}

}  // namespace

bool UIAnimation::enabled() const {
  bool any = false;
  forPlayed(*this, [&](bool on, double, double) { any = any || on; });
  return any;
}

double UIAnimation::startDelay() const {
  std::optional<double> least;
  forPlayed(*this, [&](bool on, double delay, double) {
    if (on) least = least ? std::min(*least, delay) : delay;
  });
  return least.value_or(0.0);
}

double UIAnimation::totalDuration() const {
  std::optional<double> most;
  forPlayed(*this, [&](bool on, double, double end) {
    if (on) most = most ? std::max(*most, end) : end;
  });
  return most.value_or(0.0);
}

std::string_view animationTypeName(AnimationType t) {
  switch (t) {
    case AnimationType::Show:
      return "Show";
    case AnimationType::Hide:
      return "Hide";
    case AnimationType::Punch:
      return "Punch";
    case AnimationType::State:
      return "State";
  }
  return "?";
}

}  // namespace bv::ui::anim
