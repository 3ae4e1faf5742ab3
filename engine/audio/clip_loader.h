#pragma once
// Clips from WAV files, and the resource loader that serves "Sound/<name>" from a sound
// folder as <folder>/<name>.wav. The folder is a parameter: the game passes wherever the
// build put its sounds, tests pass their own.
//
// A missing file gives nullptr, which the resource cache logs once by path. A file that is
// there but cannot be decoded logs one line with the reason and gives an empty clip, so it
// is cached too and plays nothing instead of being retried and reported on every use.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/resources.h"

namespace bv {

inline constexpr std::string_view kSoundResourcePrefix = "Sound/";

struct ClipDecodeResult {
  std::optional<AudioClip> clip;
  std::string error;  // set when clip is empty
};

// Any WAV encoding SDL reads (PCM 8/16/24/32, float, ADPCM), converted to 16-bit.
ClipDecodeResult decodeWav(std::string name, std::span<const std::uint8_t> bytes);
ClipDecodeResult loadWavFile(std::string name, const std::filesystem::path& file);

void registerClipLoader(Resources& resources, std::filesystem::path soundDir);

}  // namespace bv
