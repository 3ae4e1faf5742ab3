#pragma once
// Building the two sound players as the loading scene does: each on its own object that
// survives scene loads, with its audio source and its clips from the resources
// ("Sound/<file name>" for effects, "Music/<file name>" for the streamed music, see
// engine/audio/clip_loader.h). A clip that cannot be loaded is logged once by the resources
// and that effect stays silent.

#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "game/sound/music_manager.h"
#include "game/sound/sound_manager.h"

namespace brightvale {

void AssignSoundClips(SoundManager& sound, bv::Resources& resources);
void AssignMusicClips(MusicManager& music, bv::Resources& resources);

SoundManager& CreateSoundManager(bv::World& world);
MusicManager& CreateMusicManager(bv::World& world);

}  // namespace brightvale
