#include "game/sound/music_manager.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "game/config/config.h"

namespace brightvale {

void MusicManager::Awake() {
  instance = this;
  audioMusic = getComponent<bv::AudioSource>();
  if (!audioMusic) audioMusic = &object().addComponent<bv::AudioSource>();
  lastMusic_ = Config::isMusic;
  ApplyVolume();
}

void MusicManager::ApplyVolume() {
  lastVolume_ = Config::musicVolume;
  if (audioMusic) audioMusic->setVolume(static_cast<float>(lastVolume_) / 100.0f);
}

void MusicManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void MusicManager::PlayMusicBG() {
  if (!Config::isMusic || !audioMusic) return;
  if (!audioMusic->clip) {
    if (listBgMusic.empty()) {
      // An empty list has no valid choice: say so once and stay quiet.
      if (!warnedNoTrack_) bv::log::warn("MusicManager: no background track to play");
      warnedNoTrack_ = true;
      return;
    }
    const int index = world().random().range(0, static_cast<int>(listBgMusic.size()));
    bv::log::info("random play ", index);
    audioMusic->clip = listBgMusic[static_cast<std::size_t>(index)];
    audioMusic->loop = true;
  }
  audioMusic->play();
}

void MusicManager::StopMusicBG() {
  if (audioMusic) audioMusic->stop();
}

void MusicManager::Update() {
  if (Config::musicVolume != lastVolume_) ApplyVolume();
  const bool now = Config::isMusic;
  if (now == lastMusic_) return;
  lastMusic_ = now;
  if (!now) {
    StopMusicBG();
  } else if (!audioMusic || !audioMusic->isPlaying()) {
    PlayMusicBG();
  }
}

}  // namespace brightvale
