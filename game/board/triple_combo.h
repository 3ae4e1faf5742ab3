#pragma once
// A run of triples made close together: each triple within kWindow seconds of the one before
// climbs one step up a major scale, so quick play sounds like it is going somewhere; a pause
// starts again from the bottom. The top of the scale holds.

#include <array>
#include <cmath>

namespace brightvale {

class TripleCombo {
 public:
  static constexpr double kWindow = 3.0;
  static constexpr std::array<int, 8> kSemitones{0, 2, 4, 5, 7, 9, 11, 12};

  // Counts a triple at game time `now`; returns the pitch (playback rate) of its sound.
  float Next(double now) {
    streak_ = (streak_ > 0 && now - last_ <= kWindow) ? streak_ + 1 : 1;
    last_ = now;
    const int step = kSemitones[static_cast<size_t>(std::min<int>(streak_, kSemitones.size()) - 1)];
    return static_cast<float>(std::exp2(step / 12.0));
  }
  int streak() const { return streak_; }

 private:
  int streak_ = 0;
  double last_ = 0;
};

}  // namespace brightvale
