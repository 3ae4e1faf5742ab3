#pragma once
// A bus as an Ogg Vorbis file at kSampleRate, one channel per bus channel. The file is written
// next to its final name and renamed into place, so a failed run never leaves a truncated clip
// behind.

#include <string>

#include "tools/sfxsynth/bus.h"
#include "tools/sfxsynth/status.h"

namespace bv::sfx {

// `serialName` picks the stream's serial number (the clip's name keeps it stable).
Status writeOgg(const std::string& path, const Bus& bus, float quality, const std::string& serialName);

}  // namespace bv::sfx
