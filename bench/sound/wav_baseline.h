#pragma once
// The baseline the Ogg sounds are measured against: the same clips as 16-bit PCM WAV files,
// loaded the way the game loaded them before (the file read whole, then SDL_LoadWAV_RW), with
// the music decoded into memory like every effect.

#include <filesystem>

#include "engine/core/resources.h"

namespace bench {

// Decodes every <name>.ogg in `oggDir` and writes it as <name>.wav into `wavDir`.
// Returns false (after a line on stderr) if any clip fails.
bool writeWavCopies(const std::filesystem::path& oggDir, const std::filesystem::path& wavDir);

// "Sound/<name>" and "Music/<name>" from <wavDir>/<name>.wav, both decoded whole.
void registerWavLoader(bv::Resources& resources, std::filesystem::path wavDir);

}  // namespace bench
