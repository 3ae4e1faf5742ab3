#include "game/play/star_group.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/platform/headless/headless_platform.h"
#include "engine/ui/image.h"
#include "game/config/player_state.h"
#include "game/ui/reduced_motion.h"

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

TEST_F(StarMeter, TheStarAboutToBeLostPulsesThroughItsLastPointsOfDrain) {
  for (int i = 0; i < 3; ++i)
    stars->listStars[static_cast<size_t>(i)] = &world.createObject("Star").addComponent<bv::ui::Image>();
  bv::Object& third = stars->listStars[2]->object();
  // The third star goes at 74 after 31 s: the warning starts 4 points above 75.
  Seconds(5 + 21 - 0.05);
  EXPECT_EQ(stars->WarnedStar(), -1);
  Seconds(0.1);
  EXPECT_EQ(stars->WarnedStar(), 2);
  Seconds(0.2);
  EXPECT_GT(third.transform().localScale().x, 1.01f) << "it grows and shrinks";
  stars->AddScore();
  Seconds(0.02);
  EXPECT_EQ(stars->WarnedStar(), -1) << "a triple restarts the grace";
  EXPECT_FLOAT_EQ(third.transform().localScale().x, 1.0f);
  Until(2);
  EXPECT_EQ(stars->WarnedStar(), -1) << "lost: its own animation takes over";
  Until(1);
  Config::gameState = Config::GAME_STATE::WIN;
  Seconds(0.02);
  EXPECT_EQ(stars->WarnedStar(), -1);

  SetReducedMotion(true);
  Config::gameState = Config::GAME_STATE::PLAYING;
  stars->InitStarGroup(ConfigLevelGame{});
  stars->currStar = 3;
  stars->countDownTimeA = 0;
  Seconds(5 + 21 + 0.3);
  EXPECT_EQ(stars->WarnedStar(), 2);
  EXPECT_FLOAT_EQ(third.transform().localScale().x, 1.0f) << "reduced motion: no growing";
  EXPECT_LT(stars->listStars[2]->color().a, 0.95f) << "a fade instead";
  SetReducedMotion(false);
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
