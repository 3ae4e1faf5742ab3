#pragma once
// A back end for tests: plays nothing and writes down every call, with the game time it
// came at. A voice sounds for its clip's duration of unscaled time (audio does not pause
// with the game), or until stopped if looped, so tests step the world's clock and read
// exactly when an effect is over. Streamed clips share one music voice, as on the device.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/time/clock.h"

namespace bv {

class World;

struct AudioCall {
  enum class Kind { Play, Stop, Volume, StopAll };
  Kind kind = Kind::Play;
  VoiceId voice = 0;
  std::string clip;   // Play, Stop, Volume: the voice's clip name
  float volume = 0;   // Play, Volume
  bool loop = false;  // Play
  double time = 0;    // the clock's scaled time, as game code sees it
};

class RecordingAudioBackend final : public AudioBackend {
 public:
  // Without a clock every voice starts and stays at time 0, so only stop() ends it.
  explicit RecordingAudioBackend(const Clock* clock = nullptr) : clock_(clock) {}

  VoiceId play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
  void stop(VoiceId voice) override;
  void setVolume(VoiceId voice, float volume) override;
  bool isPlaying(VoiceId voice) const override;
  void stopAll() override;

  const std::vector<AudioCall>& calls() const { return calls_; }
  // Clip names of the Play calls, in order.
  std::vector<std::string> played() const;
  // Voices sounding now, and their clip names.
  std::vector<std::string> sounding() const;
  float volumeOf(VoiceId voice) const;  // 0 once over
  void clear() { calls_.clear(); }

 private:
  struct Voice {
    std::string clip;
    double start;
    double duration;
    float volume;
    bool loop;
    bool streamed;
  };
  double now() const { return clock_ ? clock_->unscaledTime() : 0.0; }
  double gameTime() const { return clock_ ? clock_->time() : 0.0; }
  bool isSounding(const Voice& v) const { return v.loop || now() < v.start + v.duration; }

  const Clock* clock_;
  std::vector<AudioCall> calls_;
  std::unordered_map<VoiceId, Voice> voices_;
};

// Installs a recorder on the world's clock as its audio back end; the reference lives
// until the back end is replaced or the world ends.
RecordingAudioBackend& useRecordingAudio(World& world);

}  // namespace bv
