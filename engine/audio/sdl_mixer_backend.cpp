#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/log.h"

namespace bv {
namespace {

bool gOpen = false;

std::string sdlError() {
  const char* e = SDL_GetError();
  return e && *e ? e : "unknown error";
}

class SdlMixerBackend final : public AudioBackend {
 public:
  SdlMixerBackend(int frequency, Uint16 format, int channels, int voices)
      : frequency_(frequency),
        format_(format),
        channels_(channels),
        channelVoice_(static_cast<std::size_t>(voices), 0) {
    gOpen = true;
  }

  ~SdlMixerBackend() override {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [id, entry] : chunks_) Mix_FreeChunk(entry.chunk);
    chunks_.clear();
    for (auto& [id, stream] : streams_) Mix_FreeMusic(stream.music);
    streams_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpen = false;
  }

  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  VoiceId play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override {
    if (clip->streamed()) return playStream(clip, volume, loop);
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return 0;
    const int ch = freeChannel();
    if (ch < 0) {
      log::debug("Audio: all ", channelVoice_.size(), " voices busy; ", clip->name(), " skipped");
      return 0;
    }
    // The volume goes on before the sound, so the first samples are not heard at the
    // channel's previous level.
    Mix_Volume(ch, mixVolume(volume));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return 0;
    const VoiceId id = newVoiceId();
    channelVoice_[static_cast<std::size_t>(ch)] = id;
    return id;
  }

  void stop(VoiceId voice) override {
    if (voice != 0 && voice == musicVoice_) {
      Mix_HaltMusic();
      musicVoice_ = 0;
      return;
    }
    const int ch = channelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    channelVoice_[static_cast<std::size_t>(ch)] = 0;
  }

  void setVolume(VoiceId voice, float volume) override {
    if (musicSounding(voice)) {
      Mix_VolumeMusic(mixVolume(volume));
      return;
    }
    const int ch = channelOf(voice);
    if (ch >= 0) Mix_Volume(ch, mixVolume(volume));
  }

  bool isPlaying(VoiceId voice) const override { return musicSounding(voice) || channelOf(voice) >= 0; }

  void stopAll() override {
    Mix_HaltChannel(-1);
    std::fill(channelVoice_.begin(), channelVoice_.end(), 0);
    Mix_HaltMusic();
    musicVoice_ = 0;
  }

  void update() override {
    // A clip only the cache still holds goes once nothing plays it: a one-shot of a
    // clip its owner has dropped still ends as it should.
    std::erase_if(chunks_, [this](auto& kv) {
      if (kv.second.clip.use_count() > 1 || sounding(kv.second.chunk)) return false;
      Mix_FreeChunk(kv.second.chunk);
      return true;
    });
    std::erase_if(streams_, [this](auto& kv) {
      if (kv.second.clip.use_count() > 1 || (kv.second.music && kv.second.music == playingMusic()))
        return false;
      Mix_FreeMusic(kv.second.music);
      return true;
    });
  }

 private:
  struct Entry {
    std::shared_ptr<const AudioClip> clip;
    std::vector<Uint8> pcm;  // the device-format samples the chunk points into
    Mix_Chunk* chunk = nullptr;
  };
  struct Stream {
    std::shared_ptr<const AudioClip> clip;
    Mix_Music* music = nullptr;  // null: the file did not open, said once
  };

  static int mixVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

  // The mixer has one music voice: a new stream ends the one before, as a track change should.
  VoiceId playStream(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    Mix_Music* music = musicFor(clip);
    if (!music) return 0;
    Mix_HaltMusic();
    musicVoice_ = 0;
    Mix_VolumeMusic(mixVolume(volume));
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
      log::warn("Audio: cannot play ", clip->name(), " (", sdlError(), ")");
      return 0;
    }
    current_ = music;
    musicVoice_ = newVoiceId();
    return musicVoice_;
  }

  Mix_Music* musicFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = streams_.find(clip->id()); it != streams_.end()) return it->second.music;
    Stream s{clip, Mix_LoadMUS(clip->file().c_str())};
    if (!s.music)
      log::warn("Audio: cannot stream ", clip->name(), " from ", clip->file().string(), " (", sdlError(),
                "); it stays silent");
    return streams_.emplace(clip->id(), std::move(s)).first->second.music;
  }

  // The music the mixer is playing now, or null: a track that ended is no one's any more.
  Mix_Music* playingMusic() const { return Mix_PlayingMusic() ? current_ : nullptr; }
  bool musicSounding(VoiceId voice) const { return voice != 0 && voice == musicVoice_ && Mix_PlayingMusic(); }

  // A voice is live while its channel still plays it; a finished channel may already
  // carry someone else's voice, which the id comparison tells apart.
  int channelOf(VoiceId voice) const {
    if (voice == 0) return -1;
    for (std::size_t i = 0; i < channelVoice_.size(); ++i)
      if (channelVoice_[i] == voice) return Mix_Playing(static_cast<int>(i)) ? static_cast<int>(i) : -1;
    return -1;
  }

  bool sounding(const Mix_Chunk* chunk) const {
    if (!chunk) return false;
    for (std::size_t i = 0; i < channelVoice_.size(); ++i)
      if (Mix_Playing(static_cast<int>(i)) && Mix_GetChunk(static_cast<int>(i)) == chunk) return true;
    return false;
  }

  int freeChannel() const {
    for (std::size_t i = 0; i < channelVoice_.size(); ++i)
      if (!Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    return -1;
  }

  Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = chunks_.find(clip->id()); it != chunks_.end()) return it->second.chunk;
    Entry e;
    e.clip = clip;
    if (!convert(*clip, e.pcm) || e.pcm.empty()) {
      log::warn("Audio: cannot convert ", clip->name(), " for the device (", sdlError(),
                "); it stays silent");
      chunks_[clip->id()] = std::move(e);  // remembered, so the line is written once
      return nullptr;
    }
    e.chunk = Mix_QuickLoad_RAW(e.pcm.data(), static_cast<Uint32>(e.pcm.size()));
    Mix_Chunk* chunk = e.chunk;
    chunks_[clip->id()] = std::move(e);  // moving the vector keeps its buffer where the chunk points
    return chunk;
  }

  bool convert(const AudioClip& clip, std::vector<Uint8>& out) const {
    SDL_AudioStream* s =
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip.channels()), clip.sampleRate(), format_,
                           static_cast<Uint8>(channels_), frequency_);
    if (!s) return false;
    const auto& in = clip.samples();
    bool ok = SDL_AudioStreamPut(s, in.data(), static_cast<int>(in.size() * sizeof(std::int16_t))) == 0 &&
              SDL_AudioStreamFlush(s) == 0;
    if (ok) {
      out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(s)));
      ok = SDL_AudioStreamGet(s, out.data(), static_cast<int>(out.size())) == static_cast<int>(out.size());
    }
    SDL_FreeAudioStream(s);
    return ok;
  }

  int frequency_;
  Uint16 format_;
  int channels_;
  std::vector<VoiceId> channelVoice_;
  std::unordered_map<std::uint64_t, Entry> chunks_;
  std::unordered_map<std::uint64_t, Stream> streams_;
  Mix_Music* current_ = nullptr;  // the stream last started
  VoiceId musicVoice_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> openSdlMixerBackend(const SdlMixerOptions& options) {
  if (gOpen) {
    log::warn("Audio: the sound device is already in use by another world; this one runs silently");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warn("Audio: no sound device (", sdlError(), "); the game runs silently");
    return nullptr;
  }
  // Effects arrive decoded; only streamed music needs the mixer's own Vorbis decoder.
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
    log::warn("Audio: SDL_mixer cannot decode Ogg Vorbis (", sdlError(), "); music stays silent");
  if (Mix_OpenAudioDevice(options.frequency, AUDIO_S16SYS, options.channels, options.bufferFrames, nullptr,
                          0) != 0) {
    log::warn("Audio: the sound device did not open (", sdlError(), "); the game runs silently");
    Mix_Quit();
    // The audio subsystem stays up: taking it down now waits for SDL's device hot-plug
    // thread (up to 100 ms of the start); SDL_Quit ends it with the program.
    return nullptr;
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  const int voices = Mix_AllocateChannels(std::max(1, options.voices));
  return std::make_unique<SdlMixerBackend>(frequency, format, channels, voices);
}

}  // namespace bv
