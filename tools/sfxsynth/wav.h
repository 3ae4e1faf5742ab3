#pragma once
// 16-bit PCM WAV at kSampleRate, one channel per bus channel. The file is written next to its
// final name and renamed into place, so a failed run never leaves a truncated clip behind.

#include <string>

#include "tools/sfxsynth/bus.h"
#include "tools/sfxsynth/status.h"

namespace bv::sfx {

Status writeWav(const std::string& path, const Bus& bus);

}  // namespace bv::sfx
