// What answers the player besides the rules: a refused tap wobbles its tile and sounds soft,
// a full bar flashes, triples sparkle and climb in pitch, a cleared board throws confetti;
// with reduced motion each fades instead. None of it moves a rule's timing.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/tweens.h"
#include "engine/render/sprite_renderer.h"
#include "game/board/triple_combo.h"
#include "game/ui/reduced_motion.h"
#include "tests/game/board/board_fixture.h"

namespace brightvale::test {
namespace {

using State = Config::ITEMTILE_STATE;

int Count(const SoundManager& s, const std::string& name) {
  int n = 0;
  for (const auto& p : s.history()) n += p.name == name;
  return n;
}

// The lowest alpha and the largest tilt the tile's picture shows over the next `frames`.
struct Look {
  float minAlpha = 1, maxTilt = 0;
};
template <class StepFn>
Look Watch(ItemTile* t, int frames, StepFn step) {
  Look l;
  for (int i = 0; i < frames; ++i) {
    step();
    l.minAlpha = std::min(l.minAlpha, t->bg->color().a);
    l.maxTilt = std::max(l.maxTilt, std::abs(t->objGroup->transform().localRotation()));
  }
  return l;
}

class Feedback : public BoardFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    SetReducedMotion(false);
    BoardFixture::TearDown();
  }
};

TEST_P(Feedback, ACoveredTileTappedWobblesWithASoftSoundAndStaysPut) {
  {
    const bool reduced = GetParam();
    SetReducedMotion(reduced);
    Load({{{"#"}}, {{"#"}}, {{"#"}}}, "1");
    UntilPlaying();
    ItemTile* mid = Tile(1, 0, 0);
    // Only the sliver of the middle tile shows below the top one: tap there.
    const bv::Vec3 sliver = mid->DrawnPosition() + bv::Vec3{0, -0.55f * board->transform().localScale().y, 0};
    sound->clearHistory();
    input.tapWorld({sliver.x, sliver.y});
    const Look look = Watch(mid, 30, [this] { Frames(1); });
    EXPECT_EQ(Count(*sound, "Refused"), 1);
    EXPECT_FALSE(Played("BlockClick"));
    EXPECT_EQ(mid->itemTileState, State::FLOOR);
    EXPECT_TRUE(Bar().empty());
    if (reduced) {
      EXPECT_EQ(look.maxTilt, 0) << "nothing moves";
      EXPECT_LT(look.minAlpha, 0.8f) << "it fades instead";
    } else {
      EXPECT_GT(look.maxTilt, 3);
    }
    EXPECT_NEAR(mid->objGroup->transform().localRotation(), 0, 1e-3) << "back at rest";
    EXPECT_FLOAT_EQ(mid->bg->color().a, 1);
    // Empty board space answers nothing.
    sound->clearHistory();
    input.tapWorld({sliver.x + 5, sliver.y});
    Frames(3);
    EXPECT_TRUE(sound->history().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Motion, Feedback, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Reduced" : "Full"; });

TEST_F(BoardFixture, AFullBarFlashesOnce) {
  Load({{{"#########"}}}, "1,2,3");
  UntilPlaying();
  std::vector<ItemTile*> row;
  for (int x = -4; x <= 3; ++x) row.push_back(Tile(0, x, 0));
  for (int i = 0; i < 8; ++i) SetKind(row[static_cast<size_t>(i)], i + 1);
  for (int i = 0; i < 7; ++i) {
    Tap(row[static_cast<size_t>(i)]);
    Frames(3);
  }
  ASSERT_FALSE(board->IsItemTileMoveToSlot());
  auto* bar = board->slotBG ? board->slotBG->getComponentInChildren<bv::SpriteRenderer>() : nullptr;
  ASSERT_NE(bar, nullptr);
  const bv::Color rest = bar->color();
  sound->clearHistory();
  Tap(row[7]);
  Frames(1);
  Tap(row[7]);  // a second tap inside the flash is not a second flash
  Frames(15);
  EXPECT_EQ(Count(*sound, "Refused"), 1);
  EXPECT_LT(bar->color().g, rest.g - 0.1f) << "mid-flash, tinted towards red";
  Frames(30);
  EXPECT_FLOAT_EQ(bar->color().g, rest.g);
  EXPECT_EQ(row[7]->itemTileState, State::FLOOR);
}

TEST(TripleCombo, ClimbsAMajorScaleWhileTriplesComeWithinTheWindow) {
  TripleCombo c;
  const double semitone = std::exp2(1 / 12.0);
  EXPECT_FLOAT_EQ(c.Next(10.0), 1.0f);
  EXPECT_NEAR(c.Next(12.0), semitone * semitone, 1e-5);
  EXPECT_NEAR(c.Next(12.0 + TripleCombo::kWindow), std::pow(semitone, 4), 1e-5) << "the window's edge counts";
  for (int i = 0; i < 10; ++i) c.Next(16.0 + i);
  EXPECT_FLOAT_EQ(c.Next(26.5), 2.0f) << "an octave up, and it holds there";
  EXPECT_FLOAT_EQ(c.Next(26.5 + TripleCombo::kWindow + 0.01), 1.0f) << "a pause starts again";
}

TEST_F(BoardFixture, TriplesSparkleAndClimbInPitchWithoutMovingTheWin) {
  Load({{{"######"}}}, "1,2");
  UntilPlaying();
  std::vector<ItemTile*> row;
  for (int x = -3; x <= 2; ++x) row.push_back(Tile(0, x, 0));
  for (int i = 0; i < 6; ++i) SetKind(row[static_cast<size_t>(i)], i < 3 ? 1 : 2);
  for (int i = 0; i < 3; ++i) {
    Tap(row[static_cast<size_t>(i)]);
    Frames(3);
  }
  Frames(30);  // landed: the first triple
  ASSERT_TRUE(board->slotParentTranform->find("Sparkles"));
  Frames(60);
  EXPECT_FALSE(board->slotParentTranform->find("Sparkles")) << "gone after its half second";
  for (int i = 3; i < 6; ++i) {
    Tap(row[static_cast<size_t>(i)]);
    Frames(3);
  }
  for (int i = 0; i < 40 && !Played("Clear"); ++i) Frames(1);
  ASSERT_TRUE(Played("Clear"));
  const double clearedAt = PlayedAt("Clear");
  EXPECT_TRUE(board->object().find("Confetti")) << "the cleared board throws confetti";
  std::vector<float> pitches;
  for (const auto& p : sound->history())
    if (p.name == "FreeBlock") pitches.push_back(p.pitch);
  ASSERT_EQ(pitches.size(), 2u);
  EXPECT_FLOAT_EQ(pitches[0], 1.0f);
  EXPECT_GT(pitches[1], pitches[0]) << "the second triple, within the window, sounds higher";
  while (Config::gameState != Config::GAME_STATE::WIN && Now() < clearedAt + 1) Frames(1);
  EXPECT_NEAR(Now(), clearedAt + 0.5, kDt / 2) << "the win comes on its own timing";
}

}  // namespace
}  // namespace brightvale::test
