#include "tests/game/sound/sound_fixture.h"

#include <unistd.h>

#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"
#include "game/config/config.h"
#include "tests/engine/audio/ogg_bytes.h"

namespace brightvale::test {

const std::vector<std::string> kEffectFiles = {"click",        "block_click", "block_move_finish",
                                               "free_block",   "block_clear", "gold",
                                               "cash",         "reward",      "winstar_pop",
                                               "win",          "game_over",   "no_more_move",
                                               "sfx_popup",    "show_view",   "hide_view",
                                               "notification", "spin",        "sfx_wind",
                                               "phaogiay",     "horeo",       "voice",
                                               "show_board"};

void SoundFixture::SetUp() {
  bv::log::setMinLevel(bv::LogLevel::Warning);
  dataDir = std::filesystem::temp_directory_path() /
            ("bv_sound_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dataDir);
  auto opened = openPlayerState(dataDir / "data");
  ASSERT_TRUE(opened.ok()) << opened.error;
  playerState = std::move(opened.state);
  Config::ResetProcessState();
  ASSERT_TRUE(Config::isSound && Config::isMusic) << "a fresh player has both on";
  world.random().seed(7);
  AddStandInClips(world);
}

void SoundFixture::TearDown() {
  bv::log::setMinLevel(bv::LogLevel::Info);
  playerState.reset();
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}

void SoundFixture::AddStandInClips(bv::World& w) {
  double hz = 300;
  for (const std::string& name : kEffectFiles) {
    w.resources().add("Sound/" + name,
                      std::make_shared<bv::AudioClip>(bv::AudioClip::tone("Sound/" + name, 0.25, hz)));
    hz += 20;
  }
  // Decoded, not streamed: the recorder times both alike, and no file is needed.
  const std::string music = std::string("Music/") + kMusicFile;
  w.resources().add(music, std::make_shared<bv::AudioClip>(bv::AudioClip::tone(music, 2.0, 220)));
}

void SoundFixture::WriteOgg(const std::filesystem::path& folder, const std::string& name, double seconds) {
  bv::test::writeBytes(folder / (name + ".ogg"),
                       bv::test::oggBytes(bv::AudioClip::tone(name, seconds, 440, 0.25f, 22050)));
}

void SoundFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) world.frame(1.0 / 64);
}

int SoundFixture::Plays(const std::string& clip) const {
  int n = 0;
  for (const std::string& c : rec.played()) n += c == clip;
  return n;
}

}  // namespace brightvale::test
