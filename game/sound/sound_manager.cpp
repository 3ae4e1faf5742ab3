#include "game/sound/sound_manager.h"

#include "engine/core/world.h"
#include "game/config/config.h"

namespace brightvale {

namespace {
// Enough for any test to look back over a level; older requests are dropped.
constexpr std::size_t kHistoryKept = 256;
}  // namespace

void SoundManager::Awake() {
  instance = this;
  audioSound = getComponent<bv::AudioSource>();
  if (!audioSound) audioSound = &object().addComponent<bv::AudioSource>();
}

void SoundManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SoundManager::play(const char* name, const Clip& clip, float volume, float pitch) {
  history_.push_back({name, object().world() ? world().clock().time() : 0.0, pitch});
  if (history_.size() > kHistoryKept) history_.erase(history_.begin());
  if (!Config::isSound || !audioSound) return;
  // The sound volume option rides on the source, so it reaches effects still sounding.
  const float option = static_cast<float>(Config::soundVolume) / 100.0f;
  if (audioSound->volume() != option) audioSound->setVolume(option);
  audioSound->playOneShot(clip, volume, pitch);
}

}  // namespace brightvale
