#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/platform/headless/headless_platform.h"
#include "game/config/player_state.h"
#include "game/play/star_group.h"

namespace brightvale {
namespace {

struct StarMeter : ::testing::Test {
  static constexpr double kDt = 0.01;
  bv::HeadlessPlatform platform{kDt};
  bv::World world;
  StarGroup* stars = nullptr;

  void SetUp() override {
    Config::ResetProcessState();
    Config::levelInPlay = 12;  // no tutorial level
    Config::gameState = Config::GAME_STATE::PLAYING;
    stars = &world.createObject("StarGroup").addComponent<StarGroup>();
    stars->InitStarGroup(ConfigLevelGame{});
    bv::runFrames(world, platform, 1);  // Start, then counting begins
  }
  void TearDown() override { Config::ResetProcessState(); }
  void Seconds(double s) { bv::runFrames(world, platform, static_cast<int>(std::lround(s / kDt))); }
  // Runs until the meter drops to `count` stars; returns the seconds it took.
  double Until(int count) {
    double t = 0;
    while (stars->currStar > count && t < 300) {
      bv::runFrames(world, platform, 1);
      t += kDt;
    }
    return t;
  }
};

TEST_F(StarMeter, DrainLosesStarsAtTheirThresholdsAfterTheGracePeriod) {
  const double third = Until(2);
  EXPECT_NEAR(third, 31.0, 0.03) << "5 s of grace, then 26 points";
  EXPECT_LE(stars->score, 74.0f + 1e-3f);
  const double second = Until(1);
  EXPECT_NEAR(second, 25.0, 0.03);
  const double first = Until(0);
  EXPECT_NEAR(first, 25.0, 0.03);
  Seconds(30);
  EXPECT_EQ(stars->score, 0.0f);
  EXPECT_FALSE(stars->isCountDownTime);
  stars->AddScore();
  EXPECT_EQ(stars->score, 0.0f) << "frozen at zero for the rest of the level";
  EXPECT_EQ(stars->GetCurrStar(), 0);
}

TEST_F(StarMeter, ATripleEveryFiveSecondsKeepsThreeStars) {
  for (int i = 0; i < 20; ++i) {
    Seconds(5.0);
    stars->AddScore();
  }
  EXPECT_EQ(stars->currStar, 3);
  EXPECT_GE(stars->score, 99.9f);
}

TEST_F(StarMeter, ALostStarIsNeverRegained) {
  Until(2);
  for (int i = 0; i < 10; ++i) stars->AddScore();
  EXPECT_NEAR(stars->score, 74.99f, 1e-3);
  EXPECT_EQ(stars->currStar, 2);
}

TEST_F(StarMeter, StandsStillOutsidePlayAndOnUnfinishedTutorialLevels) {
  Config::gameState = Config::GAME_STATE::PAUSE;
  Seconds(40);
  EXPECT_EQ(stars->score, 100.0f);
  Config::gameState = Config::GAME_STATE::PLAYING;
  Config::levelInPlay = 3;  // the suggest tutorial is not finished in a fresh run
  Seconds(40);
  EXPECT_EQ(stars->score, 100.0f);
  EXPECT_NEAR(stars->countDownTimeA, kDt, 1e-6) << "only the first frame counted";
}

TEST_F(StarMeter, ReviveChangesNothing) {
  Seconds(10);
  const float score = stars->score;
  const float timer = stars->countDownTimeA;
  stars->Revive_InitStarGroup();
  EXPECT_EQ(stars->score, score);
  EXPECT_EQ(stars->countDownTimeA, timer);
}

}  // namespace
}  // namespace brightvale
