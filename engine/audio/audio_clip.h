#pragma once
// A sound: either decoded, 16-bit interleaved samples at the file's own rate and channel
// count, or streamed, a file the back end reads as it plays (the music: minutes of PCM
// never sit in memory). Clips are immutable once made and shared (std::shared_ptr<const
// AudioClip>) between the resource cache, the components that hold them and the back end
// that plays them; each back end converts or opens a clip on first use, keyed by id().
//
// A decoded clip may be deferred: it holds its encoded file and decodes it the first time
// anything asks for its samples or length, so loading every effect at start costs a header
// check each, not a decode. Clips are used from the main thread only, as the back ends are.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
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

  // A streamed clip of `frames` frames in `file`, which holds no samples. Its format and
  // length are known up front, so every back end times it like a decoded clip.
  static AudioClip stream(std::string name, std::filesystem::path file, int sampleRate, int channels,
                          std::size_t frames);

  // Decodes `encoded` with `decode` when first needed. A decode that fails logs one line
  // with its reason, and the clip is then empty.
  using Decoder = std::function<std::optional<std::vector<std::int16_t>>(std::span<const std::uint8_t>,
                                                                         std::string& error)>;
  static AudioClip deferred(std::string name, int sampleRate, int channels, std::vector<std::uint8_t> encoded,
                            Decoder decode);

  // The clip played `rate` times faster (pitch up by the same factor), by linear
  // interpolation at the same sample rate; named "<name>@<rate>". A rate that is not
  // positive and finite, or a streamed clip (nothing in memory to resample), gives a plain
  // copy.
  AudioClip resampled(double rate) const;

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  const std::vector<std::int16_t>& samples() const;  // interleaved; none if streamed
  bool streamed() const { return !file_.empty(); }
  const std::filesystem::path& file() const { return file_; }  // empty unless streamed
  std::size_t frames() const;
  double duration() const { return static_cast<double>(frames()) / sampleRate_; }
  bool empty() const { return frames() == 0; }
  // Largest absolute sample, 0..1 of full scale (0 for a streamed clip).
  float peak() const;
  // Unique per decoded clip, never reused in a run (copies share it: their content is equal).
  std::uint64_t id() const { return id_; }

 private:
  struct Deferred;
  const std::vector<std::int16_t>& decodeDeferred() const;

  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<std::int16_t> samples_;
  std::shared_ptr<Deferred> deferred_;  // shared by copies, so the file is decoded once
  std::filesystem::path file_;
  std::size_t streamFrames_ = 0;
  std::uint64_t id_;
};

}  // namespace bv
