// The players on real back ends: no sound device at all, SDL's dummy device, and the
// clips the build synthesises.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/audio/audio_setup.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "game/config/config.h"
#include "game/sound/sound_players.h"
#include "tests/engine/audio/audio_driver.h"
#include "tests/game/sound/sound_fixture.h"

namespace brightvale::test {
namespace {

using bv::test::AudioDriver;

using SoundDevice = SoundFixture;

void PlayEverything(bv::World& w, SoundManager& sound, MusicManager& music) {
  music.PlayMusicBG();
  sound.PlaySound_Click();
  sound.PlaySound_Win();
  for (int i = 0; i < 4; ++i) w.frame(1.0 / 64);
  Config::SetMusic(false);
  w.frame(1.0 / 64);
  Config::SetMusic(true);
  w.frame(1.0 / 64);
}

TEST_F(SoundDevice, WithoutASoundDeviceTheGameSaysSoOnceAndRunsSilently) {
  AudioDriver driver("bv_no_such_driver");
  const auto folder = dataDir / "sounds";
  WriteOgg(folder, "click");
  WriteOgg(folder, "win");
  WriteOgg(folder, kMusicFile, 1.0);
  bv::World w;
  bv::log::Capture cap;
  bv::installAudio(w, folder, bv::AudioOutput::Device);
  bv::log::setMinLevel(bv::LogLevel::Off);  // the clips this folder lacks
  SoundManager& sound = CreateSoundManager(w);
  MusicManager& music = CreateMusicManager(w);
  bv::log::setMinLevel(bv::LogLevel::Debug);
  PlayEverything(w, sound, music);
  EXPECT_EQ(cap.lines(), 2) << cap.text();  // the missing device, and the track drawn
  EXPECT_TRUE(cap.contains("runs silently"));
  EXPECT_FALSE(music.audioMusic->isPlaying());
}

TEST_F(SoundDevice, OnTheDummyDeviceTheMusicPlaysAndObeysTheSwitch) {
  AudioDriver driver("dummy");
  const auto folder = dataDir / "sounds";
  for (const std::string& name : kEffectFiles) WriteOgg(folder, name, 0.1);
  WriteOgg(folder, kMusicFile, 1.0);
  bv::World w;
  bv::log::Capture cap;
  bv::installAudio(w, folder, bv::AudioOutput::Device);
  SoundManager& sound = CreateSoundManager(w);
  MusicManager& music = CreateMusicManager(w);
  EXPECT_EQ(cap.lines(), 0) << cap.text();
  PlayEverything(w, sound, music);
  EXPECT_TRUE(music.audioMusic->isPlaying());
  Config::SetMusic(false);
  w.frame(1.0 / 64);
  EXPECT_FALSE(music.audioMusic->isPlaying());
}

TEST_F(SoundDevice, EveryEffectAndTheMusicHaveAnAudibleClipFromTheBuild) {
  const std::filesystem::path folder = BV_SOUND_DIR;
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no synthesised sounds at " << folder;
  bv::World w;
  bv::RecordingAudioBackend& r = bv::useRecordingAudio(w);
  bv::log::Capture cap;
  bv::installAudio(w, folder, bv::AudioOutput::Silent);
  bv::useRecordingAudio(w);
  SoundManager& sound = CreateSoundManager(w);
  MusicManager& music = CreateMusicManager(w);
  EXPECT_EQ(cap.lines(), 0) << cap.text();
  for (const std::string& name : kEffectFiles) {
    auto clip = w.resources().load<bv::AudioClip>("Sound/" + name);
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip->peak(), 0.05f) << name << " is (nearly) silent";
    EXPECT_LT(clip->peak(), 0.892f) << name << " peaks above -1 dBFS";
  }
  ASSERT_EQ(music.listBgMusic.size(), 1u);
  EXPECT_TRUE(music.listBgMusic[0]->streamed()) << "the music is not held in memory";
  EXPECT_GE(music.listBgMusic[0]->duration(), 30.0);
  // Its level is the bake's to check (tests/tools/sfxsynth); here, that it decodes.
  const auto whole = w.resources().load<bv::AudioClip>(std::string("Sound/") + kMusicFile);
  ASSERT_TRUE(whole);
  EXPECT_GT(whole->peak(), 0.01f);
  (void)sound;
  (void)r;
}

}  // namespace
}  // namespace brightvale::test
