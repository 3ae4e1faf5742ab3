// The music player: the track chosen once per run, the music switch obeyed at once, and
// off-and-on restarting the same track from its beginning.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "game/config/config.h"
#include "game/sound/sound_players.h"
#include "tests/game/sound/sound_fixture.h"

namespace brightvale::test {
namespace {

using MusicManagerTest = SoundFixture;

std::shared_ptr<const bv::AudioClip> track(const std::string& name) {
  return std::make_shared<bv::AudioClip>(bv::AudioClip::tone(name, 2.0, 200, 0.2f, 8000));
}

int musicStops(const bv::RecordingAudioBackend& rec) {
  return static_cast<int>(std::count_if(rec.calls().begin(), rec.calls().end(), [](const bv::AudioCall& c) {
    return c.kind == bv::AudioCall::Kind::Stop;
  }));
}

TEST_F(MusicManagerTest, TheFirstPlayDrawsATrackSaysWhichAndLoopsIt) {
  MusicManager& music = CreateMusicManager(world);
  music.listBgMusic = {track("Sound/a"), track("Sound/b"), track("Sound/c")};
  bv::log::Capture cap;
  music.PlayMusicBG();
  ASSERT_EQ(rec.calls().size(), 1u);
  const bv::AudioCall& play = rec.calls()[0];
  EXPECT_TRUE(play.loop);
  int index = -1;
  for (int i = 0; i < 3; ++i)
    if (music.listBgMusic[static_cast<size_t>(i)]->name() == play.clip) index = i;
  ASSERT_GE(index, 0);
  EXPECT_EQ(cap.text(), "random play " + std::to_string(index) + "\n");
  EXPECT_EQ(music.audioMusic->clip, music.listBgMusic[static_cast<size_t>(index)]);
  Frames(64 * 5);
  EXPECT_TRUE(music.audioMusic->isPlaying()) << "a 2 s track, 5 s later";
}

TEST_F(MusicManagerTest, EveryTrackCanBeDrawnFromTheSharedGenerator) {
  std::vector<int> drawn(3, 0);
  for (uint64_t seed = 0; seed < 60; ++seed) {
    bv::World w;
    bv::RecordingAudioBackend& r = bv::useRecordingAudio(w);
    w.random().seed(seed);
    bv::log::setMinLevel(bv::LogLevel::Off);  // no stand-in track in this world, and the draws
    MusicManager& music = CreateMusicManager(w);
    music.listBgMusic = {track("Sound/0"), track("Sound/1"), track("Sound/2")};
    music.PlayMusicBG();
    bv::log::setMinLevel(bv::LogLevel::Warning);
    ASSERT_EQ(r.played().size(), 1u);
    ++drawn[static_cast<size_t>(r.played()[0].back() - '0')];
  }
  for (int n : drawn) EXPECT_GT(n, 5) << "roughly a third each";
}

TEST_F(MusicManagerTest, MusicOffAtStartDrawsNothingUntilItIsTurnedOn) {
  Config::SetMusic(false);
  MusicManager& music = CreateMusicManager(world);
  Frames(1);
  bv::log::Capture cap;
  music.PlayMusicBG();
  Frames(1);
  EXPECT_TRUE(rec.calls().empty());
  EXPECT_FALSE(music.audioMusic->clip);
  EXPECT_FALSE(cap.contains("random play"));
  Config::SetMusic(true);
  music.PlayMusicBG();
  Frames(1);
  EXPECT_TRUE(cap.contains("random play 0"));
  EXPECT_EQ(rec.played(), std::vector<std::string>{"Music/music_bg"})
      << "started once, not again by the watcher";
}

TEST_F(MusicManagerTest, OffAndOnAgainRestartsTheSameTrackFromItsBeginning) {
  MusicManager& music = CreateMusicManager(world);
  music.listBgMusic = {track("Sound/a"), track("Sound/b"), track("Sound/c")};
  music.PlayMusicBG();
  Frames(1);
  const auto chosen = music.audioMusic->clip;
  const bv::VoiceId first = rec.calls()[0].voice;
  Config::SetMusic(false);
  music.StopMusicBG();
  Frames(1);
  EXPECT_FALSE(music.audioMusic->isPlaying());
  EXPECT_EQ(musicStops(rec), 1);
  EXPECT_EQ(music.audioMusic->clip, chosen) << "the clip stays on the source";
  bv::log::Capture cap;
  Config::SetMusic(true);
  music.PlayMusicBG();
  Frames(1);
  EXPECT_FALSE(cap.contains("random play")) << "drawn once per run";
  ASSERT_EQ(rec.played().size(), 2u);
  EXPECT_EQ(rec.played()[1], chosen->name());
  EXPECT_NE(rec.calls().back().voice, first) << "a new voice: from the beginning";
  EXPECT_TRUE(rec.calls().back().loop);
}

TEST_F(MusicManagerTest, TheMusicSettingIsObeyedInTheFrameItChangesWhoeverChangesIt) {
  MusicManager& music = CreateMusicManager(world);
  music.PlayMusicBG();
  Frames(2);
  // A screen that only flips the setting.
  Config::SetMusic(false);
  Frames(1);
  EXPECT_FALSE(music.audioMusic->isPlaying());
  Config::SetMusic(true);
  Frames(1);
  EXPECT_TRUE(music.audioMusic->isPlaying());
  EXPECT_EQ(rec.played(), (std::vector<std::string>{"Music/music_bg", "Music/music_bg"}));
  // A screen that also calls the player, as the settings popup does: no second start.
  Config::SetMusic(false);
  music.StopMusicBG();
  Frames(1);
  Config::SetMusic(true);
  music.PlayMusicBG();
  Frames(1);
  EXPECT_EQ(rec.played().size(), 3u);
  EXPECT_TRUE(music.audioMusic->isPlaying());
}

TEST_F(MusicManagerTest, APauseThatStopsTheSourceDirectlyIsNotUndoneByTheWatcher) {
  MusicManager& music = CreateMusicManager(world);
  music.PlayMusicBG();
  Frames(1);
  music.audioMusic->stop();
  Frames(3);
  EXPECT_FALSE(music.audioMusic->isPlaying()) << "the setting did not change";
}

TEST_F(MusicManagerTest, MusicOffLeavesTheEffectsAlone) {
  CreateSoundManager(world);
  CreateMusicManager(world);
  Config::SetMusic(false);
  Frames(1);
  PlaySound(&SoundManager::PlaySound_Click);
  EXPECT_EQ(rec.played(), std::vector<std::string>{"Sound/click"});
}

TEST_F(MusicManagerTest, AnEmptyTrackListLogsOnceAndStaysQuiet) {
  MusicManager& music = CreateMusicManager(world);
  music.listBgMusic.clear();
  bv::log::Capture cap;
  for (int i = 0; i < 3; ++i) music.PlayMusicBG();
  Config::SetMusic(false);
  Frames(1);
  Config::SetMusic(true);
  Frames(1);
  EXPECT_EQ(cap.lines(), 1) << cap.text();
  EXPECT_TRUE(rec.calls().empty());
}

}  // namespace
}  // namespace brightvale::test
