#pragma once
// The resource loader for clips, from one sound folder holding <name>.ogg files:
//   "Sound/<name>"  an effect: its headers checked when loaded, decoded whole into memory
//                   the first time it is played (or its samples are read), once;
//   "Music/<name>"  music, a streamed clip: the file is only checked here, and the back end
//                   reads it as it plays.
// The folder is a parameter: the game passes wherever the build put its sounds, tests pass
// their own.
//
// A missing file gives nullptr, which the resource cache logs once by path. A file that is
// there but cannot be decoded logs one line with the reason and gives an empty clip, so it
// is cached too and plays nothing instead of being retried and reported on every use.

#include <filesystem>
#include <string_view>

#include "engine/core/resources.h"

namespace bv {

inline constexpr std::string_view kSoundResourcePrefix = "Sound/";
inline constexpr std::string_view kMusicResourcePrefix = "Music/";
inline constexpr std::string_view kSoundFileExtension = ".ogg";

void registerClipLoader(Resources& resources, std::filesystem::path soundDir);

}  // namespace bv
