#pragma once
// A tween manager on a clock the test steps itself, a few properties to tween and a trace of
// named events stamped with the frame they happened in ("sound@6").

#include <functional>
#include <string>
#include <vector>

#include "engine/tween/tween_manager.h"

namespace bv::test {

struct Rig {
  TweenManager tweens;
  float x = 0;
  Vec3 v{};
  std::vector<std::string> trace;
  int frame = 0;

  std::function<float()> getX() {
    return [this] { return x; };
  }
  std::function<void(float)> setX() {
    return [this](float f) { x = f; };
  }
  Tween toX(float end, double duration) { return tweens.to(getX(), setX(), end, duration); }
  Tween linearX(float end, double duration) { return toX(end, duration).setEase(Ease::Linear); }

  TweenCallback note(std::string name) {
    return [this, name] { trace.push_back(name + "@" + std::to_string(frame)); };
  }
  // Names only, for runs where the frame does not matter.
  TweenCallback mark(std::string name) {
    return [this, name] { trace.push_back(name); };
  }

  void step(double dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      ++frame;
      tweens.update(dt, dt);
    }
  }
};

}  // namespace bv::test
