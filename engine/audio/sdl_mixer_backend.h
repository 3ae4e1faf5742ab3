#pragma once
// The device back end over SDL_mixer: a fixed set of mixer channels, one voice each, for
// decoded clips, and the mixer's one music voice for a streamed clip (Mix_LoadMUS: the file
// is decoded as it plays). Decoded clips are converted to the device format on first play,
// streams opened on first play; both are kept until nothing plays them and no one else
// holds them. The device is opened at exactly the requested format
// (SDL converts behind the mixer if the hardware differs), so a 44.1 kHz loop is never
// resampled on its own and joins its end to its start without a click.
//
// SDL_AUDIODRIVER chooses the driver as usual; "dummy" gives a working device without
// hardware (CI). No device at all is not an error: open returns nullptr after one line.

#include <memory>

#include "engine/audio/audio_backend.h"

namespace bv {

struct SdlMixerOptions {
  int frequency = 44100;
  int channels = 2;
  int bufferFrames = 1024;
  int voices = 32;  // effects that may overlap; the music has its own voice
};

// The mixer is process-wide: while one back end is open, a second open is refused.
std::unique_ptr<AudioBackend> openSdlMixerBackend(const SdlMixerOptions& options = {});

}  // namespace bv
