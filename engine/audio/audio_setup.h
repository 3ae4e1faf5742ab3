#pragma once
// One call that gives a world its sounds: "Sound/<name>" resources from soundDir, and the
// back end. Device output falls back to silence (one log line) when there is no device;
// Silent is for runs that must not touch the sound card at all.

#include <filesystem>

#include "engine/core/world.h"

namespace bv {

enum class AudioOutput { Device, Silent };

void installAudio(World& world, const std::filesystem::path& soundDir,
                  AudioOutput output = AudioOutput::Device);

}  // namespace bv
