#pragma once
// Planar float samples to an Ogg Vorbis file in memory, with libvorbisenc's variable bit rate.
// Nothing in the output depends on the clock or on chance: the stream's serial number is the
// caller's, and the comment header holds only the encoder's vendor line, so the same samples
// give the same bytes on every run.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bv::sfx {

struct VorbisSettings {
  int sampleRate = 44100;
  float quality = 0.4f;  // libvorbisenc's -0.1..1 scale
  std::uint32_t serial = 1;
};

struct VorbisResult {
  std::optional<std::vector<std::uint8_t>> bytes;
  std::string error;  // set when bytes is empty
};

// Every channel holds the same number of frames, each sample in -1..1.
VorbisResult encodeVorbis(std::span<const std::vector<float>> channels, const VorbisSettings& settings);

// A stable serial number for a clip's name, so no two of the game's streams share one.
std::uint32_t streamSerial(const std::string& name);

}  // namespace bv::sfx
