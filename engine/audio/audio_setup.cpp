#include "engine/audio/audio_setup.h"

#include <system_error>

#include "engine/audio/audio_system.h"
#include "engine/audio/clip_loader.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/base/log.h"

namespace bv {

void installAudio(World& world, const std::filesystem::path& soundDir, AudioOutput output) {
  std::error_code ec;
  // Said once here; each clip asked for is then reported missing by path, once.
  if (!std::filesystem::is_directory(soundDir, ec))
    log::warn("Audio: sound folder ", soundDir.string(), " not found");
  registerClipLoader(world.resources(), soundDir);
  AudioSystem& audio = world.system<AudioSystem>();
  if (output == AudioOutput::Device)
    audio.setBackend(openSdlMixerBackend());
  else
    audio.setBackend(nullptr);
}

}  // namespace bv
