#pragma once
// What the audio system plays through: the SDL mixer on a device, nothing at all (no
// device, headless runs), or a recorder for tests. Every call comes from the main thread.
//
// Voices are numbered from one process-wide counter, so an id handed out by a back end
// that has since been replaced can never name a voice of its successor.

#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace bv {

using VoiceId = std::uint64_t;  // 0: no voice
VoiceId newVoiceId();

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Starts `clip` from its beginning at `volume` (0..1), once or looped without a gap.
  // Returns 0 when nothing plays: an empty clip, no free channel, no device. A streamed
  // clip plays on the one music voice: starting a stream ends the stream before it.
  virtual VoiceId play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual void setVolume(VoiceId voice, float volume) = 0;
  virtual bool isPlaying(VoiceId voice) const = 0;
  virtual void stopAll() = 0;
  // Once per frame, for housekeeping such as freeing converted clips nobody holds.
  virtual void update() {}
};

// No output: plays nothing, so every voice is over before it starts.
class SilentAudioBackend final : public AudioBackend {
 public:
  VoiceId play(const std::shared_ptr<const AudioClip>&, float, bool) override { return 0; }
  void stop(VoiceId) override {}
  void setVolume(VoiceId, float) override {}
  bool isPlaying(VoiceId) const override { return false; }
  void stopAll() override {}
};

}  // namespace bv
