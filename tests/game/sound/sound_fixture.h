#pragma once
// A world with the recording audio back end, a fresh player state (so the settings go
// through Config::SetSound / SetMusic as the screens do) and a stand-in clip for every
// "Sound/<name>" and "Music/<name>" the players ask for.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/recording_backend.h"
#include "engine/core/world.h"
#include "game/config/player_state.h"

namespace brightvale::test {

// The file names of the effects and of the background track.
extern const std::vector<std::string> kEffectFiles;
inline constexpr const char* kMusicFile = "music_bg";

class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Every effect clip and the music track as in-memory resources.
  void AddStandInClips(bv::World& w);
  // A mono Ogg Vorbis file of a short tone at <folder>/<name>.ogg.
  static void WriteOgg(const std::filesystem::path& folder, const std::string& name, double seconds = 0.25);
  void Frames(int n);
  int Plays(const std::string& clip) const;

  std::filesystem::path dataDir;
  std::unique_ptr<PlayerState> playerState;
  bv::World world;
  bv::RecordingAudioBackend& rec = bv::useRecordingAudio(world);
};

}  // namespace brightvale::test
