#pragma once
// A baked Ogg Vorbis file decoded the way the game's loader decodes it, plus the numbers the
// tests judge it by, in dBFS as `sox -n stats` prints them.

#include <cstdint>
#include <string>
#include <vector>

namespace bv::test {

struct BakedClip {
  std::string problem;  // why the file is not a usable clip; empty when it is
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // interleaved

  std::size_t frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  double seconds() const { return rate ? static_cast<double>(frames()) / rate : 0; }
  std::int16_t at(std::size_t frame, int channel) const {
    return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
  }
  double peakDb() const;
  double rmsDb() const;
};

BakedClip loadBaked(const std::string& path);

std::string soundPath(const std::string& name);  // in the folder the build baked into

}  // namespace bv::test
