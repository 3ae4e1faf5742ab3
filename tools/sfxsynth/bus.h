#pragma once
// Where voices are summed: planar float channels. A growing bus lengthens to fit every voice
// (effects); a looped bus has a fixed length and wraps what runs past its end back to the start,
// so a note ringing over the loop point is heard at the beginning (music).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bv::sfx {

class Bus {
 public:
  static Bus growing(int channels) { return Bus(channels, 0); }
  static Bus looped(int channels, std::size_t frames) { return Bus(channels, frames); }

  // Channel gains for a pan position from -1 (left) to 1 (right): equal power, unity in the
  // middle. Worked out once per voice, not per sample.
  struct Pan {
    float left = 1, right = 1;
  };
  static Pan pan(double position);

  void add(std::int64_t frame, int channel, float value);
  // A mono bus takes the value as it is.
  void addPanned(std::int64_t frame, const Pan& pan, float value);

  int channels() const { return static_cast<int>(data_.size()); }
  std::size_t frames() const { return data_[0].size(); }
  bool isLooped() const { return loop_ > 0; }
  std::vector<float>& channel(int c) { return data_[static_cast<std::size_t>(c)]; }
  const std::vector<float>& channel(int c) const { return data_[static_cast<std::size_t>(c)]; }
  // Appends silence to a growing bus, room for a reverb tail.
  void extend(double seconds);

 private:
  Bus(int channels, std::size_t loop);
  std::vector<std::vector<float>> data_;
  std::size_t loop_;
};

}  // namespace bv::sfx
