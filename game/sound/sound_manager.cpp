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

void SoundManager::play(const char* name, const Clip& clip) {
  history_.push_back({name, object().world() ? world().clock().time() : 0.0});
  if (history_.size() > kHistoryKept) history_.erase(history_.begin());
  if (!Config::isSound || !audioSound) return;
  const float volume = static_cast<float>(Config::soundVolume) / 100.0f;
  if (audioSound->volume() != volume) audioSound->setVolume(volume);
  audioSound->playOneShot(clip);
}

}  // namespace brightvale
