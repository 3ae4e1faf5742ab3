#pragma once
// Ogg Vorbis files made on the spot from a clip's samples, for the tests that load sounds.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "tools/sfxsynth/vorbis_encode.h"

namespace bv::test {

inline std::vector<std::uint8_t> oggBytes(const AudioClip& clip, float quality = 0.4f) {
  const auto ch = static_cast<std::size_t>(clip.channels());
  std::vector<std::vector<float>> planar(ch, std::vector<float>(clip.frames()));
  for (std::size_t i = 0; i < clip.samples().size(); ++i)
    planar[i % ch][i / ch] = clip.samples()[i] / 32768.0f;
  auto r = sfx::encodeVorbis(planar, {.sampleRate = clip.sampleRate(), .quality = quality});
  return r.bytes ? *r.bytes : std::vector<std::uint8_t>{};
}

inline void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace bv::test
