#include "engine/audio/recording_backend.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace bv {

VoiceId RecordingAudioBackend::play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
  if (!clip || clip->empty()) return 0;
  const VoiceId id = newVoiceId();
  // Finished voices are dropped here so a long test does not accumulate them.
  // One stream at a time, as on the device: a new one ends the one before.
  std::erase_if(voices_, [&](const auto& kv) {
    return !isSounding(kv.second) || (clip->streamed() && kv.second.streamed);
  });
  voices_[id] = {clip->name(), now(), clip->duration(), volume, loop, clip->streamed()};
  calls_.push_back({AudioCall::Kind::Play, id, clip->name(), volume, loop, gameTime()});
  return id;
}

void RecordingAudioBackend::stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (isSounding(it->second))
    calls_.push_back({AudioCall::Kind::Stop, voice, it->second.clip, 0, false, gameTime()});
  voices_.erase(it);
}

void RecordingAudioBackend::setVolume(VoiceId voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !isSounding(it->second)) return;
  it->second.volume = volume;
  calls_.push_back({AudioCall::Kind::Volume, voice, it->second.clip, volume, false, gameTime()});
}

bool RecordingAudioBackend::isPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && isSounding(it->second);
}

void RecordingAudioBackend::stopAll() {
  voices_.clear();
  calls_.push_back({AudioCall::Kind::StopAll, 0, {}, 0, false, gameTime()});
}

std::vector<std::string> RecordingAudioBackend::played() const {
  std::vector<std::string> out;
  for (const AudioCall& c : calls_)
    if (c.kind == AudioCall::Kind::Play) out.push_back(c.clip);
  return out;
}

std::vector<std::string> RecordingAudioBackend::sounding() const {
  std::vector<std::pair<VoiceId, std::string>> v;
  for (const auto& [id, voice] : voices_)
    if (isSounding(voice)) v.emplace_back(id, voice.clip);
  std::sort(v.begin(), v.end());  // start order, not hash order
  std::vector<std::string> out;
  out.reserve(v.size());
  for (auto& p : v) out.push_back(std::move(p.second));
  return out;
}

float RecordingAudioBackend::volumeOf(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && isSounding(it->second) ? it->second.volume : 0.0f;
}

RecordingAudioBackend& useRecordingAudio(World& world) {
  auto backend = std::make_unique<RecordingAudioBackend>(&world.clock());
  RecordingAudioBackend& ref = *backend;
  world.system<AudioSystem>().setBackend(std::move(backend));
  return ref;
}

}  // namespace bv
