#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace bv {

AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other), clip(other.clip), loop(other.loop), volume_(other.volume_) {}

void AudioSource::setVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  AudioSystem* audio = object().world() ? world().findSystem<AudioSystem>() : nullptr;
  if (!audio) return;
  audio->setVolume(main_, volume_);
  for (const OneShot& s : oneShots_) audio->setVolume(s.voice, volume_ * s.scale);
}

void AudioSource::play() {
  if (!isActiveAndEnabled() || isDestroying()) return;
  AudioSystem& audio = world().system<AudioSystem>();
  audio.stop(main_);
  main_ = audio.play(clip, volume_, loop);
}

void AudioSource::stop() {
  AudioSystem* audio = object().world() ? world().findSystem<AudioSystem>() : nullptr;
  if (audio) {
    audio->stop(main_);
    for (const OneShot& s : oneShots_) audio->stop(s.voice);
  }
  main_ = 0;
  oneShots_.clear();
}

void AudioSource::playOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
  if (!isActiveAndEnabled() || isDestroying()) return;
  const float scale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.0f, 1.0f) : 0.0f;
  forgetFinished();
  if (VoiceId v = world().system<AudioSystem>().play(oneShot, volume_ * scale, false))
    oneShots_.push_back({v, scale});
}

bool AudioSource::isPlaying() const {
  const AudioSystem* audio = object().world() ? world().findSystem<AudioSystem>() : nullptr;
  return audio && audio->isPlaying(main_);
}

// Keeps the list as short as what is actually sounding, however many effects a long
// session fires.
void AudioSource::forgetFinished() {
  const AudioSystem& audio = world().system<AudioSystem>();
  std::erase_if(oneShots_, [&](const OneShot& s) { return !audio.isPlaying(s.voice); });
}

}  // namespace bv
