// Audio sources over the recording back end: one-shots overlap, play() replaces, stop()
// silences everything, volume reaches every voice, and the source's lifecycle ends its
// sounds. Time is the world's clock, stepped by hand in exact binary fractions.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_backend.h"
#include "engine/core/world.h"

namespace bv {
namespace {

constexpr double kDt = 0.125;

std::shared_ptr<const AudioClip> clip(const char* name, double seconds) {
  return std::make_shared<AudioClip>(AudioClip::tone(name, seconds, 440, 0.25f, 8000));
}

class Source : public ::testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kDt);
  }

  World world;
  RecordingAudioBackend& rec = useRecordingAudio(world);
  AudioSource& source = world.createObject("Speaker").addComponent<AudioSource>();
  std::shared_ptr<const AudioClip> half = clip("Sound/half", 0.5);
  std::shared_ptr<const AudioClip> quarter = clip("Sound/quarter", 0.25);
};

TEST_F(Source, AOneShotSoundsForExactlyItsDuration) {
  frames(1);
  source.playOneShot(half);
  frames(3);
  EXPECT_EQ(rec.sounding(), std::vector<std::string>{"Sound/half"});
  frames(1);
  EXPECT_TRUE(rec.sounding().empty()) << "0.5 s after it started";
  ASSERT_EQ(rec.calls().size(), 1u);
  EXPECT_EQ(rec.calls()[0].kind, AudioCall::Kind::Play);
  EXPECT_FALSE(rec.calls()[0].loop);
  EXPECT_DOUBLE_EQ(rec.calls()[0].time, kDt);
}

TEST_F(Source, APitchedOneShotPlaysAResampledVariantKeptForTheNextTime) {
  source.playOneShot(half, 1.0f, 2.0f);
  source.playOneShot(half, 1.0f, 1.0f);
  source.playOneShot(half, 1.0f, 2.0001f);  // the same to the cent
  source.playOneShot(half, 1.0f, 100.0f);   // at most two octaves
  EXPECT_EQ(rec.played(), (std::vector<std::string>{"Sound/half@2.000", "Sound/half", "Sound/half@2.000",
                                                    "Sound/half@4.000"}));
  frames(2);
  EXPECT_EQ(rec.sounding(), std::vector<std::string>{"Sound/half"})
      << "the faster variants are over after 0.25 s";
  for (int i = 1; i <= static_cast<int>(AudioSource::kMaxPitched) + 4; ++i)
    source.playOneShot(quarter, 1, 1 + i / 100.0f);
  source.playOneShot(half, 1.0f, 2.0f);
  EXPECT_EQ(rec.played().back(), "Sound/half@2.000") << "an evicted variant is made again";
}

TEST_F(Source, OneShotsOverlapAndPlayReplacesOnlyTheSourcesOwnClip) {
  source.clip = half;
  source.play();
  source.playOneShot(quarter);
  source.playOneShot(quarter);
  EXPECT_EQ(rec.sounding().size(), 3u);
  source.clip = quarter;
  source.play();
  EXPECT_EQ(rec.sounding(), (std::vector<std::string>{"Sound/quarter", "Sound/quarter", "Sound/quarter"}))
      << "the first play() was replaced; both one-shots go on";
  EXPECT_TRUE(source.isPlaying());
  frames(2);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(Source, ALoopSoundsUntilStoppedAndStopSilencesOneShotsToo) {
  source.clip = quarter;
  source.loop = true;
  source.play();
  source.playOneShot(half);
  frames(40);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(rec.sounding(), std::vector<std::string>{"Sound/quarter"});
  source.playOneShot(half);
  source.stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(rec.sounding().empty());
}

TEST_F(Source, VolumeIsClampedAndReachesEveryVoiceAtOnce) {
  source.setVolume(0.5f);
  source.clip = half;
  source.play();
  source.playOneShot(quarter, 0.5f);
  const VoiceId mainVoice = rec.calls()[0].voice, shot = rec.calls()[1].voice;
  EXPECT_FLOAT_EQ(rec.volumeOf(mainVoice), 0.5f);
  EXPECT_FLOAT_EQ(rec.volumeOf(shot), 0.25f);
  source.setVolume(1.0f);
  EXPECT_FLOAT_EQ(rec.volumeOf(mainVoice), 1.0f);
  EXPECT_FLOAT_EQ(rec.volumeOf(shot), 0.5f);
  const std::pair<float, float> cases[] = {
      {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {0.3f, 0.3f}};
  for (auto [given, kept] : cases) {
    source.setVolume(given);
    EXPECT_FLOAT_EQ(source.volume(), kept) << given;
  }
}

TEST_F(Source, NothingPlaysWithoutAClipOrWhileInactive) {
  source.play();  // no clip
  source.playOneShot(nullptr);
  source.playOneShot(std::make_shared<AudioClip>("Sound/empty", 8000, 1, std::vector<std::int16_t>{}));
  source.object().setActive(false);
  source.clip = half;
  source.play();
  source.playOneShot(half);
  source.object().setActive(true);
  source.setEnabled(false);
  source.play();
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(Source, DisablingOrDestroyingTheSourceEndsWhatItPlays) {
  source.clip = half;
  source.loop = true;
  source.play();
  source.setEnabled(false);
  EXPECT_TRUE(rec.sounding().empty());
  source.setEnabled(true);
  source.play();
  source.playOneShot(half);
  world.destroy(source.object());
  frames(1);
  EXPECT_TRUE(rec.sounding().empty());
}

TEST_F(Source, ACopyTakesTheSettingsNotTheVoices) {
  source.clip = half;
  source.loop = true;
  source.setVolume(0.4f);
  source.play();
  Object* copy = world.instantiate(source.object());
  auto* other = copy->getComponent<AudioSource>();
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->isPlaying());
  EXPECT_EQ(other->clip, half);
  EXPECT_TRUE(other->loop);
  EXPECT_FLOAT_EQ(other->volume(), 0.4f);
  other->stop();
  EXPECT_TRUE(source.isPlaying()) << "stopping the copy leaves the original";
}

TEST_F(Source, AStreamedClipPlaysOnTheOneMusicVoiceAtItsOwnPitch) {
  // 0.75 s at 8 kHz, in a file the recorder never opens.
  auto music = std::make_shared<AudioClip>(AudioClip::stream("Music/a", "/nowhere/a.ogg", 8000, 2, 6000));
  auto next = std::make_shared<AudioClip>(AudioClip::stream("Music/b", "/nowhere/b.ogg", 8000, 2, 6000));
  source.clip = music;
  source.play();
  source.playOneShot(quarter);
  frames(5);
  EXPECT_TRUE(source.isPlaying());
  frames(1);
  EXPECT_FALSE(source.isPlaying()) << "over after its 0.75 s";
  source.loop = true;
  source.play();
  frames(8);
  EXPECT_TRUE(source.isPlaying()) << "looped until stopped";
  AudioSource& other = world.createObject("Jukebox").addComponent<AudioSource>();
  other.playOneShot(next, 1.0f, 2.0f);
  EXPECT_EQ(rec.played().back(), "Music/b") << "a stream is not resampled";
  EXPECT_FALSE(source.isPlaying()) << "the second stream took the music voice";
  EXPECT_EQ(rec.sounding(), std::vector<std::string>{"Music/b"});
  other.stop();
  EXPECT_TRUE(rec.sounding().empty());
}

TEST_F(Source, ReplacingTheBackEndStopsTheOldOnesVoicesAndIdsNeverCollide) {
  source.clip = half;
  source.loop = true;
  source.play();
  const VoiceId old = rec.calls()[0].voice;
  RecordingAudioBackend& next = useRecordingAudio(world);
  EXPECT_FALSE(source.isPlaying());
  source.play();
  ASSERT_EQ(next.calls().size(), 1u);
  EXPECT_NE(next.calls()[0].voice, old);
  EXPECT_TRUE(source.isPlaying());
}

TEST(AudioSystem, AWorldWithoutAudioSetUpPlaysNothingAndNeverFails) {
  World world;
  auto& s = world.createObject("Speaker").addComponent<AudioSource>();
  s.clip = clip("Sound/x", 0.25);
  s.loop = true;
  s.play();
  s.playOneShot(s.clip);
  EXPECT_FALSE(s.isPlaying());
  world.frame(kDt);
  s.stop();
}

}  // namespace
}  // namespace bv
