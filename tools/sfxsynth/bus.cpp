#include "tools/sfxsynth/bus.h"

#include <cmath>

#include "tools/sfxsynth/dsp.h"

namespace bv::sfx {

Bus::Bus(int channels, std::size_t loop)
    : data_(static_cast<std::size_t>(channels), std::vector<float>(loop, 0.0f)), loop_(loop) {}

void Bus::add(std::int64_t frame, int channel, float value) {
  std::vector<float>& samples = data_[static_cast<std::size_t>(channel)];
  if (loop_ > 0) {
    const auto n = static_cast<std::int64_t>(loop_);
    samples[static_cast<std::size_t>(((frame % n) + n) % n)] += value;
    return;
  }
  if (frame < 0) return;
  const auto at = static_cast<std::size_t>(frame);
  if (at >= samples.size()) {
    for (auto& c : data_) c.resize(at + 1, 0.0f);
  }
  samples[at] += value;
}

Bus::Pan Bus::pan(double position) {
  const double angle = (position + 1) * kPi / 4;
  return Pan{static_cast<float>(std::cos(angle) * std::sqrt(2.0)),
             static_cast<float>(std::sin(angle) * std::sqrt(2.0))};
}

void Bus::addPanned(std::int64_t frame, const Pan& pan, float value) {
  if (channels() == 1) {
    add(frame, 0, value);
    return;
  }
  add(frame, 0, value * pan.left);
  add(frame, 1, value * pan.right);
}

void Bus::extend(double seconds) {
  if (loop_ > 0) return;
  const std::size_t more = static_cast<std::size_t>(seconds * kSampleRate);
  for (auto& c : data_) c.resize(c.size() + more, 0.0f);
}

}  // namespace bv::sfx
