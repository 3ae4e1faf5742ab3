// The baked effects against what the mixer and the player rely on: every clip the sound
// manager asks for exists as a 44.1 kHz mono Ogg Vorbis file, is audible, keeps 1 dB of headroom,
// starts and ends at rest (no click when it starts or stops), and sits at the loudness of the
// others, with the music well below.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/sfxsynth/baked_clip.h"

namespace bv::test {
namespace {

const char* const kEffects[] = {"click",        "block_click", "block_move_finish",
                                "free_block",   "block_clear", "gold",
                                "cash",         "reward",      "winstar_pop",
                                "win",          "game_over",   "no_more_move",
                                "sfx_popup",    "show_view",   "hide_view",
                                "notification", "spin",        "sfx_wind",
                                "phaogiay",     "horeo",       "voice",
                                "show_board"};

constexpr double kHeadroomDb = -1.0;
constexpr double kAudibleRmsDb = -40.0;
constexpr double kLoudnessSpreadDb = 3.0;  // between the loudest and the quietest effect
constexpr double kMusicBelowDb = 6.0;
constexpr int kAtRest = 100;  // |sample| at the very start and end: about -50 dBFS

class BakedEffects : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* name : kEffects) clips_[name] = loadBaked(soundPath(name));
  }
  static std::map<std::string, BakedClip> clips_;
};
std::map<std::string, BakedClip> BakedEffects::clips_;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

TEST_F(BakedEffects, EveryEffectIsAnAudibleMonoClipWithHeadroomThatStartsAndEndsAtRest) {
  for (const auto& [name, clip] : clips_) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(clip.problem.empty()) << clip.problem;
    EXPECT_EQ(clip.rate, 44100);
    EXPECT_EQ(clip.channels, 1);
    EXPECT_GT(clip.seconds(), 0.02);
    EXPECT_LT(clip.seconds(), 3.0) << "an effect, not a tune";
    EXPECT_GT(clip.rmsDb(), kAudibleRmsDb);
    EXPECT_LT(clip.peakDb(), kHeadroomDb);
    EXPECT_LE(std::abs(clip.at(0, 0)), kAtRest);
    EXPECT_LE(std::abs(clip.at(clip.frames() - 1, 0)), kAtRest);
  }
}

TEST_F(BakedEffects, NoTwoEffectsShareTheirSound) {
  for (auto a = clips_.begin(); a != clips_.end(); ++a) {
    for (auto b = std::next(a); b != clips_.end(); ++b) {
      EXPECT_NE(a->second.samples, b->second.samples) << a->first << " and " << b->first;
    }
  }
}

TEST_F(BakedEffects, EffectsShareOneLoudnessAndTheMusicSitsWellBelow) {
  std::vector<double> levels;
  std::string table;
  for (const auto& [name, clip] : clips_) {
    levels.push_back(clip.rmsDb());
    table += " " + name + "=" + std::to_string(clip.rmsDb());
  }
  const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
  EXPECT_LE(*loudest - *quietest, kLoudnessSpreadDb) << table;

  const BakedClip music = loadBaked(soundPath("music_bg"));
  ASSERT_TRUE(music.problem.empty()) << music.problem;
  EXPECT_LT(music.peakDb(), kHeadroomDb);
  EXPECT_GT(music.rmsDb(), kAudibleRmsDb - 10);
  EXPECT_LE(music.rmsDb(), median(levels) - kMusicBelowDb);
}

}  // namespace
}  // namespace bv::test
