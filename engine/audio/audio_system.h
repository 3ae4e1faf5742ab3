#pragma once
// The world's audio: one back end, shared by every AudioSource. It starts silent, so a
// world that never set up audio (most tests, tools) plays nothing and never fails; the
// program installs a device back end (audio_setup.h), tests a recorder.

#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/core/world.h"

namespace bv {

class AudioSystem final : public WorldSystem {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  // Replaces the back end; what the old one played stops with it. nullptr means silent.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }

  VoiceId play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop);
  void stop(VoiceId voice) { backend_->stop(voice); }
  void setVolume(VoiceId voice, float volume);
  bool isPlaying(VoiceId voice) const { return voice != 0 && backend_->isPlaying(voice); }

  FramePhase phase() const override { return FramePhase::Render; }
  void step(World&) override { backend_->update(); }

 private:
  std::unique_ptr<AudioBackend> backend_;
};

}  // namespace bv
