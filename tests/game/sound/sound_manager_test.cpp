// The effects player: which clip each effect plays, the sound switch, overlapping effects,
// a missing clip, and surviving scene loads.

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_loader.h"
#include "engine/base/log.h"
#include "game/config/config.h"
#include "game/sound/sound_players.h"
#include "tests/game/sound/sound_fixture.h"

namespace brightvale::test {
namespace {

using Op = void (SoundManager::*)();

struct Effect {
  Op op;
  const char* request;  // the name history() keeps
  const char* clip;
};

const Effect kEffects[] = {
    {&SoundManager::PlaySound_Click, "Click", "Sound/click"},
    {&SoundManager::PlaySound_BlockClick, "BlockClick", "Sound/block_click"},
    {&SoundManager::PlaySound_Wind, "Wind", "Sound/sfx_wind"},
    {&SoundManager::PlaySound_BlockMoveFinish, "BlockMoveFinish", "Sound/block_move_finish"},
    {&SoundManager::PlaySound_FreeBlock, "FreeBlock", "Sound/free_block"},
    {&SoundManager::PlaySound_Clear, "Clear", "Sound/block_clear"},
    {&SoundManager::PlaySound_NoMoreMove, "NoMoreMove", "Sound/no_more_move"},
    {&SoundManager::PlaySound_ShowBoard, "ShowBoard", "Sound/show_board"},
    {&SoundManager::PlaySound_GameOver, "GameOver", "Sound/game_over"},
    {&SoundManager::PlaySound_Win, "Win", "Sound/win"},
    {&SoundManager::PlaySound_WinStarPop, "WinStarPop", "Sound/winstar_pop"},
    {&SoundManager::PlaySound_Cash, "Cash", "Sound/cash"},
    {&SoundManager::PlaySound_Popup, "Popup", "Sound/sfx_popup"},
    {&SoundManager::PlaySound_ShowView, "ShowView", "Sound/show_view"},
    {&SoundManager::PlaySound_HideView, "HideView", "Sound/hide_view"},
    {&SoundManager::PlaySound_Notification, "Notification", "Sound/notification"},
    {&SoundManager::PlaySound_Reward, "Reward", "Sound/reward"},
    {&SoundManager::PlaySound_Spin, "Spin", "Sound/spin"},
    {&SoundManager::PlaySound_PhaoGiay, "PhaoGiay", "Sound/phaogiay"},
    {&SoundManager::PlaySound_Voice, "Voice", "Sound/voice"},
    {&SoundManager::PlaySound_Gold, "Gold", "Sound/gold"},
    {&SoundManager::PlaySound_Horeo, "Horeo", "Sound/horeo"},
};

using SoundManagerTest = SoundFixture;

TEST_F(SoundManagerTest, EveryEffectPlaysItsOwnClipOnceAsAOneShot) {
  SoundManager& sound = CreateSoundManager(world);
  ASSERT_EQ(SoundManager::instance, &sound);
  ASSERT_EQ(std::size(kEffects), kEffectFiles.size()) << "one operation per effect file";
  for (const Effect& e : kEffects) {
    SCOPED_TRACE(e.request);
    rec.clear();
    PlaySound(e.op);
    ASSERT_EQ(rec.calls().size(), 1u);
    EXPECT_EQ(rec.calls()[0].kind, bv::AudioCall::Kind::Play);
    EXPECT_EQ(rec.calls()[0].clip, e.clip);
    EXPECT_FALSE(rec.calls()[0].loop);
    EXPECT_EQ(sound.history().back().name, e.request);
  }
}

TEST_F(SoundManagerTest, TheSoundSwitchCountsFromTheNextEffectAndKeepsRequestsInTheHistory) {
  SoundManager& sound = CreateSoundManager(world);
  sound.PlaySound_Win();
  Config::SetSound(false);
  for (const Effect& e : kEffects) (sound.*e.op)();
  EXPECT_EQ(rec.played(), std::vector<std::string>{"Sound/win"});
  EXPECT_EQ(rec.sounding(), std::vector<std::string>{"Sound/win"}) << "what already plays is not cut";
  EXPECT_EQ(sound.history().size(), 1 + std::size(kEffects));
  Config::SetSound(true);
  sound.PlaySound_Click();
  EXPECT_EQ(rec.played().back(), "Sound/click");
}

TEST_F(SoundManagerTest, TwoEffectsInOneFrameBothSound) {
  CreateSoundManager(world);
  Frames(1);
  PlaySound(&SoundManager::PlaySound_Click);
  PlaySound(&SoundManager::PlaySound_Popup);
  PlaySound(&SoundManager::PlaySound_Click);
  EXPECT_EQ(rec.sounding(), (std::vector<std::string>{"Sound/click", "Sound/sfx_popup", "Sound/click"}));
  Frames(16);  // the stand-in clips last 0.25 s
  EXPECT_TRUE(rec.sounding().empty());
}

TEST_F(SoundManagerTest, SoundOffLeavesTheMusicAlone) {
  CreateSoundManager(world);
  MusicManager& music = CreateMusicManager(world);
  Config::SetSound(false);
  music.PlayMusicBG();
  Frames(2);
  PlaySound(&SoundManager::PlaySound_Click);
  EXPECT_EQ(rec.played(), std::vector<std::string>{"Music/music_bg"});
  EXPECT_TRUE(music.audioMusic->isPlaying());
}

TEST_F(SoundManagerTest, AMissingClipLogsOnceAndThatEffectStaysSilent) {
  bv::World w;
  bv::RecordingAudioBackend& r = bv::useRecordingAudio(w);
  const auto folder = dataDir / "sounds";
  for (const std::string& name : kEffectFiles)
    if (name != "gold") WriteOgg(folder, name);
  bv::registerClipLoader(w.resources(), folder);
  bv::log::Capture cap;
  SoundManager& sound = CreateSoundManager(w);
  for (int i = 0; i < 3; ++i) sound.PlaySound_Gold();
  sound.PlaySound_Click();
  EXPECT_EQ(cap.lines(), 1) << cap.text();
  EXPECT_TRUE(cap.contains("Sound/gold"));
  EXPECT_EQ(r.played(), std::vector<std::string>{"Sound/click"});
}

TEST_F(SoundManagerTest, ASoundManagerOnABareObjectMakesItsOwnSourceAndPlaysNothingUnassigned) {
  // As the board's tests and stand-in scenes create it: no source, no clips, no audio set-up.
  bv::World w;
  SoundManager& sound = w.createObject("SoundManager").addComponent<SoundManager>();
  ASSERT_NE(sound.audioSound, nullptr);
  EXPECT_EQ(sound.audioSound, sound.getComponent<bv::AudioSource>());
  bv::log::Capture cap;
  for (const Effect& e : kEffects) (sound.*e.op)();
  EXPECT_EQ(cap.lines(), 0);
  EXPECT_EQ(sound.history().size(), std::size(kEffects));
}

TEST_F(SoundManagerTest, BothPlayersSurviveSceneLoadsAndTheMusicPlaysOn) {
  world.scenes().add("LoadScene", [](bv::World& w) {
    CreateSoundManager(w);
    CreateMusicManager(w).PlayMusicBG();
    w.createObject("LoadingScreen");
  });
  world.scenes().add("Menu", [](bv::World& w) { w.createObject("MenuScreen"); });
  ASSERT_TRUE(world.scenes().load("LoadScene"));
  SoundManager* sound = SoundManager::instance;
  MusicManager* music = MusicManager::instance;
  ASSERT_TRUE(sound && music);
  Frames(3);
  world.scenes().load("Menu");
  Frames(3);
  EXPECT_EQ(world.find("LoadingScreen"), nullptr);
  EXPECT_EQ(SoundManager::instance, sound);
  EXPECT_EQ(MusicManager::instance, music);
  EXPECT_TRUE(music->audioMusic->isPlaying());
  for (const auto& c : rec.calls()) EXPECT_NE(c.kind, bv::AudioCall::Kind::Stop);
  PlaySound(&SoundManager::PlaySound_Popup);
  EXPECT_EQ(rec.played().back(), "Sound/sfx_popup");
}

}  // namespace
}  // namespace brightvale::test
