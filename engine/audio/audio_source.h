#pragma once
// A component that plays clips on its object: its own clip (play/stop, optionally looped)
// and any number of overlapping one-shots. The volume applies at once to everything the
// source is playing. Disabling or destroying the source stops what it plays; copies of a
// source (instantiate) take its settings, not its voices.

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
  // Mixes `oneShot` over whatever plays, at volume() * volumeScale.
  void playOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.0f);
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

  float volume_ = 1.0f;
  VoiceId main_ = 0;
  std::vector<OneShot> oneShots_;
};

}  // namespace bv
