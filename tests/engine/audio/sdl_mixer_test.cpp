// The device back end on SDL's "dummy" driver (a real mixer with no hardware), and the
// no-device path that every machine without a sound card takes.

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/audio/audio_setup.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_loader.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/base/log.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "tests/engine/audio/audio_driver.h"
#include "tests/engine/audio/ogg_bytes.h"

namespace bv {
namespace {

using test::AudioDriver;

std::shared_ptr<const AudioClip> clip(const char* name, double seconds, int rate = 22050) {
  return std::make_shared<AudioClip>(AudioClip::tone(name, seconds, 440, 0.25f, rate));
}

TEST(SdlMixer, TheDummyDriverPlaysLoopsUntilStopped) {
  AudioDriver driver("dummy");
  log::Capture cap;
  auto backend = openSdlMixerBackend();
  ASSERT_TRUE(backend) << cap.text();
  EXPECT_EQ(cap.lines(), 0) << cap.text();
  // A mono 22.05 kHz clip on the 44.1 kHz stereo device: converted on first play.
  auto loop = clip("Sound/loop", 0.2);
  const VoiceId v = backend->play(loop, 0.5f, true);
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(backend->isPlaying(v));
  backend->setVolume(v, 1.0f);
  backend->stop(v);
  EXPECT_FALSE(backend->isPlaying(v));
  EXPECT_FALSE(backend->isPlaying(0));
  EXPECT_NE(backend->play(clip("Sound/shot", 0.05, 44100), 1.0f, false), 0u);
  EXPECT_EQ(backend->play(std::make_shared<AudioClip>("Sound/empty", 44100, 1, std::vector<std::int16_t>{}),
                          1, false),
            0u);
  backend->stopAll();
  backend->update();
}

TEST(SdlMixer, WhenEveryVoiceIsBusyANewSoundIsSkippedNotQueued) {
  AudioDriver driver("dummy");
  SdlMixerOptions options;
  options.voices = 2;
  auto backend = openSdlMixerBackend(options);
  ASSERT_TRUE(backend);
  auto loop = clip("Sound/loop", 0.2);
  const VoiceId a = backend->play(loop, 1, true);
  const VoiceId b = backend->play(loop, 1, true);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(backend->play(loop, 1, true), 0u);
  backend->stop(a);
  const VoiceId c = backend->play(loop, 1, true);
  ASSERT_NE(c, 0u);
  EXPECT_FALSE(backend->isPlaying(a)) << "a's channel now carries c";
  EXPECT_TRUE(backend->isPlaying(c));
  EXPECT_TRUE(backend->isPlaying(b));
}

TEST(SdlMixer, AClipItsOwnerDroppedPlaysOnAndIsFreedWhenItEnds) {
  AudioDriver driver("dummy");
  auto backend = openSdlMixerBackend();
  ASSERT_TRUE(backend);
  std::weak_ptr<const AudioClip> watch;
  VoiceId v = 0;
  {
    auto loop = clip("Sound/dropped", 0.2);
    watch = loop;
    v = backend->play(loop, 1, true);
  }
  backend->update();
  EXPECT_TRUE(backend->isPlaying(v));
  EXPECT_FALSE(watch.expired()) << "the mixer still reads its samples";
  backend->stop(v);
  backend->update();
  EXPECT_TRUE(watch.expired());
}

TEST(SdlMixer, AStreamPlaysOnTheMusicVoiceAndANewStreamEndsTheOldOne) {
  AudioDriver driver("dummy");
  const auto dir = std::filesystem::temp_directory_path() / ("bv_stream_" + std::to_string(::getpid()));
  test::writeBytes(dir / "a.ogg", test::oggBytes(AudioClip::tone("a", 0.5, 440, 0.25f, 44100)));
  Resources resources;
  registerClipLoader(resources, dir);
  auto a = resources.load<AudioClip>("Music/a");
  ASSERT_TRUE(a && a->streamed());
  auto b = std::make_shared<AudioClip>(*a);  // the same file under a second clip
  log::Capture cap;
  auto backend = openSdlMixerBackend();
  ASSERT_TRUE(backend);
  const VoiceId effect = backend->play(clip("Sound/shot", 0.2, 44100), 1.0f, true);
  const VoiceId first = backend->play(a, 0.5f, true);
  ASSERT_NE(first, 0u) << cap.text();
  EXPECT_TRUE(backend->isPlaying(first));
  backend->setVolume(first, 0.25f);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
  const VoiceId second = backend->play(b, 1.0f, false);
  ASSERT_NE(second, 0u);
  EXPECT_FALSE(backend->isPlaying(first));
  EXPECT_TRUE(backend->isPlaying(second));
  EXPECT_TRUE(backend->isPlaying(effect)) << "effects are not on the music voice";
  backend->stop(first);
  EXPECT_TRUE(backend->isPlaying(second)) << "stopping an ended stream leaves the new one";
  backend->stop(second);
  EXPECT_FALSE(backend->isPlaying(second));
  EXPECT_FALSE(Mix_PlayingMusic());
  EXPECT_EQ(cap.lines(), 0) << cap.text();
  std::filesystem::remove_all(dir);
}

TEST(SdlMixer, AStreamWhoseFileIsGoneLogsOnceAndPlaysNothing) {
  AudioDriver driver("dummy");
  auto backend = openSdlMixerBackend();
  ASSERT_TRUE(backend);
  auto gone =
      std::make_shared<AudioClip>(AudioClip::stream("Music/gone", "/nonexistent/gone.ogg", 44100, 2, 4410));
  log::Capture cap;
  EXPECT_EQ(backend->play(gone, 1.0f, true), 0u);
  EXPECT_EQ(backend->play(gone, 1.0f, true), 0u);
  EXPECT_EQ(cap.lines(), 1) << cap.text();
  EXPECT_TRUE(cap.contains("Music/gone"));
}

TEST(SdlMixer, OnlyOneDeviceBackEndAtATime) {
  AudioDriver driver("dummy");
  auto first = openSdlMixerBackend();
  ASSERT_TRUE(first);
  {
    log::Capture cap;
    EXPECT_FALSE(openSdlMixerBackend());
    EXPECT_EQ(cap.lines(), 1) << cap.text();
  }
  first.reset();
  EXPECT_TRUE(openSdlMixerBackend()) << "free again once the first is closed";
}

TEST(SdlMixer, NoDeviceLogsOneLineAndTheWorldRunsSilently) {
  AudioDriver driver("bv_no_such_driver");
  World world;
  const auto dir = std::filesystem::temp_directory_path();
  log::Capture cap;
  installAudio(world, dir, AudioOutput::Device);
  EXPECT_EQ(cap.lines(), 1) << cap.text();
  EXPECT_TRUE(cap.contains("silently"));
  auto& s = world.createObject("Speaker").addComponent<AudioSource>();
  s.clip = clip("Sound/x", 0.2);
  s.loop = true;
  s.play();
  s.playOneShot(s.clip);
  for (int i = 0; i < 3; ++i) world.frame(1.0 / 64);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(cap.lines(), 1) << "playing without a device is not news";
}

TEST(SdlMixer, InstallingWithADeviceGivesSourcesRealVoices) {
  AudioDriver driver("dummy");
  World world;
  installAudio(world, std::filesystem::temp_directory_path(), AudioOutput::Device);
  auto& s = world.createObject("Speaker").addComponent<AudioSource>();
  s.clip = clip("Sound/x", 0.2);
  s.loop = true;
  s.play();
  world.frame(1.0 / 64);
  EXPECT_TRUE(s.isPlaying());
  world.destroy(s.object());
  world.frame(1.0 / 64);
}

TEST(AudioSetup, AMissingSoundFolderIsSaidOnceThenEachClipAskedForByName) {
  World world;
  log::Capture cap;
  installAudio(world, "/nonexistent/bv_sounds", AudioOutput::Silent);
  EXPECT_EQ(cap.lines(), 1) << cap.text();
  EXPECT_TRUE(cap.contains("/nonexistent/bv_sounds"));
  EXPECT_FALSE(world.resources().load<AudioClip>("Sound/click"));
  EXPECT_FALSE(world.resources().load<AudioClip>("Sound/click"));
  EXPECT_EQ(cap.lines(), 2) << cap.text();
}

}  // namespace
}  // namespace bv
