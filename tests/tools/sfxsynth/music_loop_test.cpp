// The background tune loops forever, so its last sample must lead into its first like any
// neighbouring pair inside the tune: no step (a click) and no kink in the slope.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/tools/sfxsynth/baked_clip.h"

namespace bv::test {
namespace {

constexpr std::size_t kNear = 128;  // frames on each side of the seam to compare with
// LSB: both ends were coded separately, so each carries its own share of the codec's noise,
// about -72 dBFS at most: far below the tune, and far below any real click.
constexpr int kCoding = 8;

struct Seam {
  int step = 0, curve = 0;          // across the seam
  int nearStep = 0, nearCurve = 0;  // largest inside the tune, next to the seam
};

// `wrap(i)` reads the channel as the player does when looping: frame N follows frame N-1.
Seam seamOf(const BakedClip& clip, int channel) {
  const std::size_t n = clip.frames();
  auto wrap = [&](std::ptrdiff_t i) {
    const auto len = static_cast<std::ptrdiff_t>(n);
    return static_cast<int>(clip.at(static_cast<std::size_t>(((i % len) + len) % len), channel));
  };
  auto step = [&](std::ptrdiff_t i) { return std::abs(wrap(i + 1) - wrap(i)); };
  auto curve = [&](std::ptrdiff_t i) { return std::abs(wrap(i + 1) - 2 * wrap(i) + wrap(i - 1)); };

  const auto last = static_cast<std::ptrdiff_t>(n) - 1;
  Seam s;
  s.step = step(last);
  s.curve = std::max(curve(last), curve(last + 1));
  for (std::ptrdiff_t k = 1; k <= static_cast<std::ptrdiff_t>(kNear); ++k) {
    s.nearStep = std::max({s.nearStep, step(last - k), step(last + k)});
    s.nearCurve = std::max({s.nearCurve, curve(last - k), curve(last + 1 + k)});
  }
  return s;
}

TEST(BakedMusic, IsALongStereoLoopWhoseEndJoinsItsStart) {
  const BakedClip music = loadBaked(soundPath("music_bg"));
  ASSERT_TRUE(music.problem.empty()) << music.problem;
  EXPECT_EQ(music.rate, 44100);
  ASSERT_EQ(music.channels, 2);
  EXPECT_GE(music.seconds(), 30.0);
  for (int channel = 0; channel < 2; ++channel) {
    SCOPED_TRACE(channel == 0 ? "left" : "right");
    const Seam s = seamOf(music, channel);
    EXPECT_GT(s.nearStep, 0) << "silent around the seam: nothing to compare with";
    EXPECT_LE(s.step, s.nearStep + kCoding);
    EXPECT_LE(s.curve, s.nearCurve + 2 * kCoding);
  }
}

}  // namespace
}  // namespace bv::test
