#pragma once
// A decoded sound: 16-bit interleaved samples at the file's own rate and channel count.
// Clips are immutable once made and shared (std::shared_ptr<const AudioClip>) between the
// resource cache, the components that hold them and the back end that plays them; each
// back end converts a clip to its device's format on first use, keyed by id().

#include <cstdint>
#include <string>
#include <vector>

namespace bv {

class AudioClip {
 public:
  // Bad shapes are repaired rather than refused (one log line): a rate or channel count
  // below 1 becomes 44100 Hz / mono, and a trailing partial frame is dropped.
  AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

  // A sine tone with 5 ms fades at both ends, for tests and stand-in content.
  static AudioClip tone(std::string name, double seconds, double hz = 440.0, float amplitude = 0.25f,
                        int sampleRate = 22050);

  // The clip played `rate` times faster (pitch up by the same factor), by linear
  // interpolation at the same sample rate; named "<name>@<rate>". A rate that is not
  // positive and finite gives a plain copy.
  AudioClip resampled(double rate) const;

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  const std::vector<std::int16_t>& samples() const { return samples_; }  // interleaved
  std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  double duration() const { return static_cast<double>(frames()) / sampleRate_; }
  bool empty() const { return samples_.empty(); }
  // Largest absolute sample, 0..1 of full scale.
  float peak() const;
  // Unique per decoded clip, never reused in a run (copies share it: their content is equal).
  std::uint64_t id() const { return id_; }

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<std::int16_t> samples_;
  std::uint64_t id_;
};

}  // namespace bv
