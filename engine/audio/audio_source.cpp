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

void AudioSource::playOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale,
                              float pitch) {
  if (!isActiveAndEnabled() || isDestroying()) return;
  const float scale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.0f, 1.0f) : 0.0f;
  forgetFinished();
  const auto variant = pitched(oneShot, pitch);
  if (VoiceId v = world().system<AudioSystem>().play(variant, volume_ * scale, false))
    oneShots_.push_back({v, scale});
}

std::shared_ptr<const AudioClip> AudioSource::pitched(const std::shared_ptr<const AudioClip>& source,
                                                      float pitch) {
  if (!source || source->empty() || source->streamed() || !std::isfinite(pitch)) return source;
  // Variants are told apart by whole cents: closer pitches sound the same.
  const int cents = static_cast<int>(std::lround(1200.0 * std::log2(std::clamp(pitch, 0.25f, 4.0f))));
  if (cents == 0) return source;
  auto it = std::find_if(pitched_.begin(), pitched_.end(),
                         [&](const Pitched& p) { return p.clip == source->id() && p.cents == cents; });
  if (it != pitched_.end()) {
    std::rotate(it, it + 1, pitched_.end());
    return pitched_.back().variant;
  }
  if (pitched_.size() >= kMaxPitched) pitched_.erase(pitched_.begin());
  pitched_.push_back(
      {source->id(), cents, std::make_shared<AudioClip>(source->resampled(std::exp2(cents / 1200.0)))});
  return pitched_.back().variant;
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
