#pragma once
// A component that plays clips on its object: its own clip (play/stop, optionally looped)
// and any number of overlapping one-shots. The volume applies at once to everything the
// source is playing. Disabling or destroying the source stops what it plays; copies of a
// source (instantiate) take its settings, not its voices.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"

namespace bv {

class AudioSource : public Behaviour<AudioSource> {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& other);

  std::shared_ptr<const AudioClip> clip;
  bool loop = false;

  float volume() const { return volume_; }
  void setVolume(float volume);  // clamped to 0..1

  // The source's clip from its beginning, replacing what play() started before;
  // one-shots go on. Nothing happens without a clip or while inactive.
  void play();
  // Everything the source plays, one-shots included.
  void stop();
  // Mixes `oneShot` over whatever plays, at volume() * volumeScale. A pitch other than 1
  // (0.25..4) plays it that many times faster and higher: the mixer has no pitch control,
  // so the clip is resampled once per pitch and kept (the last kMaxPitched variants). A
  // streamed clip plays at its own pitch.
  void playOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.0f,
                   float pitch = 1.0f);
  static constexpr std::size_t kMaxPitched = 16;
  // The clip started by play() is still sounding (one-shots do not count).
  bool isPlaying() const;

 protected:
  void OnDisable() override { stop(); }
  void OnDestroy() override { stop(); }

 private:
  struct OneShot {
    VoiceId voice;
    float scale;
  };
  void forgetFinished();
  std::shared_ptr<const AudioClip> pitched(const std::shared_ptr<const AudioClip>& clip, float pitch);

  float volume_ = 1.0f;
  VoiceId main_ = 0;
  std::vector<OneShot> oneShots_;
  struct Pitched {
    std::uint64_t clip;
    int cents;
    std::shared_ptr<const AudioClip> variant;
  };
  std::vector<Pitched> pitched_;  // most recently used last
};

}  // namespace bv
