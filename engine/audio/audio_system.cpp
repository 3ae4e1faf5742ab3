#include "engine/audio/audio_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace bv {
namespace {

float clampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

VoiceId newVoiceId() {
  static std::atomic<VoiceId> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

AudioSystem::AudioSystem(World&) : backend_(std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() { backend_->stopAll(); }

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
  backend_->stopAll();
  backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

VoiceId AudioSystem::play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
  if (!clip || clip->empty()) return 0;
  return backend_->play(clip, clampVolume(volume), loop);
}

void AudioSystem::setVolume(VoiceId voice, float volume) {
  if (voice != 0) backend_->setVolume(voice, clampVolume(volume));
}

}  // namespace bv
