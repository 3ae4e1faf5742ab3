#pragma once
// Ogg Vorbis files as clips, through libvorbisfile. An effect is decoded whole into 16-bit
// PCM once, so it can be resampled and played by any back end, a device or none: at load,
// or deferred to its first use (its headers checked at load). The music is only opened to
// read its format and length, and stays a file the mixer streams.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"

namespace bv {

struct ClipDecodeResult {
  std::optional<AudioClip> clip;
  std::string error;  // set when clip is empty
};

// The whole file into samples at its own rate and channel count.
ClipDecodeResult decodeVorbis(std::string name, std::span<const std::uint8_t> bytes);
ClipDecodeResult loadVorbisFile(std::string name, const std::filesystem::path& file);
// The file read and its headers checked now; decoded when the clip's samples are first needed
// (AudioClip::deferred).
ClipDecodeResult loadVorbisFileDeferred(std::string name, const std::filesystem::path& file);

// A streamed clip for `file` (AudioClip::stream), once its headers and length check out.
ClipDecodeResult openVorbisStream(std::string name, const std::filesystem::path& file);

}  // namespace bv
