#include "game/sound/sound_players.h"

#include <iterator>

#include "engine/audio/audio_source.h"

namespace brightvale {
namespace {

struct ClipSlot {
  SoundManager::Clip SoundManager::*field;
  const char* path;
};

// click1 and click3 are never played, so they are not loaded.
constexpr ClipSlot kSoundClips[] = {
    {&SoundManager::click2, "Sound/click"},
    {&SoundManager::block_click, "Sound/block_click"},
    {&SoundManager::blockMoveFinish, "Sound/block_move_finish"},
    {&SoundManager::blockCash, "Sound/cash"},
    {&SoundManager::blockClear, "Sound/block_clear"},
    {&SoundManager::voice, "Sound/voice"},
    {&SoundManager::free_block, "Sound/free_block"},
    {&SoundManager::game_over, "Sound/game_over"},
    {&SoundManager::gold, "Sound/gold"},
    {&SoundManager::horeo, "Sound/horeo"},
    {&SoundManager::no_more_move, "Sound/no_more_move"},
    {&SoundManager::phaogiay, "Sound/phaogiay"},
    {&SoundManager::sfx_popup, "Sound/sfx_popup"},
    {&SoundManager::sfx_wind, "Sound/sfx_wind"},
    {&SoundManager::showBoard, "Sound/show_board"},
    {&SoundManager::win, "Sound/win"},
    {&SoundManager::showView, "Sound/show_view"},
    {&SoundManager::hideView, "Sound/hide_view"},
    {&SoundManager::winstarPop, "Sound/winstar_pop"},
    {&SoundManager::notification, "Sound/notification"},
    {&SoundManager::reward, "Sound/reward"},
    {&SoundManager::spin, "Sound/spin"},
};

// Music is streamed from its file as it plays, not decoded whole (engine/audio/clip_loader.h).
constexpr const char* kMusicTracks[] = {"Music/music_bg"};

}  // namespace

void AssignSoundClips(SoundManager& sound, bv::Resources& resources) {
  for (const ClipSlot& slot : kSoundClips) sound.*slot.field = resources.load<bv::AudioClip>(slot.path);
}

void AssignMusicClips(MusicManager& music, bv::Resources& resources) {
  music.listBgMusic.clear();
  for (const char* path : kMusicTracks)
    if (auto clip = resources.load<bv::AudioClip>(path)) music.listBgMusic.push_back(std::move(clip));
}

SoundManager& CreateSoundManager(bv::World& world) {
  bv::Object& o = world.createObject("SoundManager");
  o.addComponent<bv::AudioSource>();
  SoundManager& sound = o.addComponent<SoundManager>();
  AssignSoundClips(sound, world.resources());
  world.surviveLoads(o);
  return sound;
}

MusicManager& CreateMusicManager(bv::World& world) {
  bv::Object& o = world.createObject("MusicManager");
  bv::AudioSource& source = o.addComponent<bv::AudioSource>();
  source.loop = true;
  MusicManager& music = o.addComponent<MusicManager>();
  AssignMusicClips(music, world.resources());
  world.surviveLoads(o);
  return music;
}

}  // namespace brightvale
