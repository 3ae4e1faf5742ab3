// The teaching of the play scene: the tutorials of levels 1 to 4 and the idle hint from
// level 5, timed on the fixed clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/trace.h"
#include "engine/ui/canvas_group.h"
#include "game/board/item_tile.h"
#include "game/play/star_group.h"
#include "tests/game/play/play_rig.h"

namespace brightvale::test {
namespace {

using State = Config::GAME_STATE;
using Help = Config::ITEMHELP_TYPE;

const std::string kRow6 = LevelJson({{{"######"}}}, "1,2");
const std::string kRow3 = LevelJson({{{"###"}}}, "1");

bool Shown(const bv::Object* o) { return o && o->activeInHierarchy(); }

// Builds the scene on `level` and runs to the frame in which play starts.
std::unique_ptr<PlayRig> StartOn(int level, const std::string& json = kRow6) {
  auto rig = std::make_unique<PlayRig>();
  Config::SetCurrLevel(level, true);
  rig->SetLevel(level, json);
  rig->Load();
  for (int i = 0; i < 1000 && Config::gameState != State::PLAYING; ++i) rig->Frames(1);
  EXPECT_EQ(Config::gameState, State::PLAYING);
  return rig;
}

ItemTile* FreeTile(PlayRig& rig) {
  for (ItemTile* t : rig.Board()->TilesOnBoard())
    if (t->GetTouch_Avaiable()) return t;
  return nullptr;
}

// The hand points at the button: its tip sits on the button's centre.
bool HandAt(const GamePlayManager& play, const BBUIButton* button) {
  if (!play.handGuild || !button) return false;
  const bv::Vec3 h = play.handGuild->transform().position(), b = button->transform().position();
  return std::abs(h.x - b.x) < 1e-3f && std::abs(h.y - b.y) < 1e-3f;
}

// --- tutorial 1 -----------------------------------------------------------------------

TEST(PlayTutorials, LevelOneTeachesTappingUntilTheThirdTutorialTile) {
  auto rig = StartOn(1, LevelJson({{{"###", "###"}}, {{"..."}, 0, 0}}, "1,2"));
  GamePlayManager& play = rig->Play();
  GameLevelManager& board = *rig->Board();
  EXPECT_TRUE(Shown(play.tut1Obj.get()));
  ASSERT_NE(rig->world.find("World/Tut1Dim"), nullptr);
  EXPECT_TRUE(Shown(rig->world.find("World/Tut1Dim"))) << "the board is dimmed below the tutorial tiles";
  const auto* bar = play.object().find("TopBar")->getComponent<bv::ui::CanvasGroup>();
  ASSERT_NE(bar, nullptr);
  EXPECT_LT(bar->alpha(), 1.0f) << "the screen's bars fade into the dim";
  ASSERT_NE(board.handGuild, nullptr) << "the board points at its first tutorial tile";
  ASSERT_EQ(board.listItemTile_Tutorials.size(), 3u);

  rig->Seconds(20);
  EXPECT_EQ(play.starGroup->score, StarGroup::SCORE_MAX) << "the star meter waits for the tutorial";
  const std::vector<ItemTile*> tutorial = board.listItemTile_Tutorials;
  for (size_t i = 0; i < tutorial.size(); ++i) {
    EXPECT_TRUE(Shown(play.tut1Obj.get())) << "still up before tile " << i + 1;
    rig->TapTile(tutorial[i]);
    rig->Seconds(0.2);
  }
  EXPECT_FALSE(Shown(play.tut1Obj.get()));
  EXPECT_FALSE(Shown(rig->world.find("World/Tut1Dim")));
  EXPECT_EQ(bar->alpha(), 1.0f);
  EXPECT_TRUE(Config::GetTut_1_Finished());
  EXPECT_FALSE(Config::CheckTutorial_1());
  rig->Seconds(8);
  EXPECT_LT(play.starGroup->score, StarGroup::SCORE_MAX) << "and runs once it is over";
}

// --- tutorials 2 to 4 -----------------------------------------------------------------

TEST(PlayTutorials, TheUndoTutorialIsNeverOfferedOnTheStoredDefault) {
  auto rig = StartOn(2);
  GamePlayManager& play = rig->Play();
  EXPECT_FALSE(Config::CheckTutorial_2()) << "tut_2 reads as finished without a stored value";
  EXPECT_FALSE(Config::isShowTut2);
  EXPECT_FALSE(Shown(play.tut2Obj.get()));
  rig->TapTile(FreeTile(*rig));
  rig->Frames(2);
  EXPECT_EQ(rig->Bar().size(), 1u) << "tiles are taken on level 2";
}

TEST(PlayTutorials, SuggestAndShuffleTutorialsLiftTheirButtonUntilItIsUsed) {
  struct Case {
    int level;
    bv::ui::Ref<BBUIButton> GamePlayManager::*button;
    ObjectLink GamePlayManager::*overlay;
    bool* showing;
    bool (*finished)();
    size_t place;
  };
  const Case cases[] = {
      {3, &GamePlayManager::btnSuggest, &GamePlayManager::tut3Obj, &Config::isShowTut3,
       &Config::GetTut_3_Finished, GamePlayManager::kSibling_Suggest},
      {4, &GamePlayManager::btnShuffle, &GamePlayManager::tut4Obj, &Config::isShowTut4,
       &Config::GetTut_4_Finished, GamePlayManager::kSibling_Shuffle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    auto rig = StartOn(c.level);
    GamePlayManager& play = rig->Play();
    BBUIButton* button = (play.*c.button).get();
    ASSERT_NE(button, nullptr);
    const bv::Object* footer = button->object().parent();
    EXPECT_TRUE(*c.showing);
    EXPECT_TRUE(Shown((play.*c.overlay).get()));
    EXPECT_EQ(button->object().siblingIndex(), footer->childCount() - 1) << "drawn above the overlay";
    EXPECT_TRUE(HandAt(play, button));

    rig->Seconds(0.7);  // the button's show animation is over
    ItemTile* tile = FreeTile(*rig);
    rig->TapTile(tile);
    rig->Frames(2);
    EXPECT_EQ(tile->itemTileState, Config::ITEMTILE_STATE::FLOOR) << "tiles wait for the button";
    rig->Seconds(15);
    EXPECT_EQ(play.starGroup->score, StarGroup::SCORE_MAX);

    rig->Click(button);
    EXPECT_FALSE(*c.showing);
    EXPECT_FALSE(Shown((play.*c.overlay).get()));
    EXPECT_EQ(button->object().siblingIndex(), c.place) << "back in its place in the bar";
    EXPECT_FALSE(play.handGuild);
    EXPECT_TRUE(c.finished());
    rig->Seconds(1);
    tile = FreeTile(*rig);
    ASSERT_NE(tile, nullptr);
    rig->TapTile(tile);
    rig->Frames(2);
    EXPECT_EQ(tile->itemTileState, Config::ITEMTILE_STATE::MOVE_TO_SLOT) << "tiles are taken again";
  }
}

TEST(PlayTutorials, AFinishedTutorialDoesNotComeBackOnAReplay) {
  auto rig = StartOn(3);
  rig->Seconds(0.7);
  rig->Click(rig->Play().btnSuggest.get());
  ASSERT_TRUE(Config::GetTut_3_Finished());
  rig->Play().SetReplayGame();
  for (int i = 0; i < 1000 && Config::gameState != State::PLAYING; ++i) rig->Frames(1);
  EXPECT_FALSE(Config::isShowTut3);
  EXPECT_FALSE(Shown(rig->Play().tut3Obj.get()));
  EXPECT_FALSE(rig->Play().handGuild);
}

// --- idle hint ------------------------------------------------------------------------

TEST(PlayIdleHint, PointsAtSuggestTenSecondsIntoPlayAndNotBefore) {
  auto rig = StartOn(5);
  GamePlayManager& play = rig->Play();
  const double start = rig->Now();
  while (rig->Now() < start + 10 - 1e-6) {
    EXPECT_FALSE(play.handGuild) << "at +" << rig->Now() - start;
    rig->Frames(1);
  }
  EXPECT_NEAR(rig->Now(), start + 10, 1e-6);
  EXPECT_TRUE(play.isShowAutoSuggest_Shuffle);
  EXPECT_TRUE(HandAt(play, play.btnSuggest.get()));
  rig->Seconds(30);
  EXPECT_TRUE(HandAt(play, play.btnSuggest.get())) << "the hint stays until a reset";
}

TEST(PlayIdleHint, EveryAcceptedTapStartsTheTenSecondsAgain) {
  auto rig = StartOn(5);
  GamePlayManager& play = rig->Play();
  rig->Seconds(6);
  rig->TapTile(FreeTile(*rig));
  rig->Frames(1);  // the tap is taken in this frame
  const double tapped = rig->Now();
  ASSERT_EQ(rig->Bar().size(), 1u);
  while (rig->Now() < tapped + 10 - 1e-6) {
    ASSERT_FALSE(play.handGuild) << "at +" << rig->Now() - tapped << " after the tap";
    rig->Frames(1);
  }
  EXPECT_TRUE(play.handGuild);
  EXPECT_NEAR(rig->Now(), tapped + 10, 1e-6);

  // A tap while the hand is up takes it away; the next hint is ten seconds later again.
  rig->TapTile(FreeTile(*rig));
  rig->Frames(1);
  const double second = rig->Now();
  EXPECT_FALSE(play.handGuild);
  EXPECT_FALSE(play.isShowAutoSuggest_Shuffle);
  rig->Seconds(9.99);
  EXPECT_FALSE(play.handGuild);
  rig->Seconds(0.01);
  EXPECT_TRUE(play.handGuild);
  EXPECT_NEAR(rig->Now(), second + 10, 1e-6);
}

TEST(PlayIdleHint, OnlyPlayingTimeCounts) {
  auto rig = StartOn(5);
  GamePlayManager& play = rig->Play();
  rig->Seconds(6);
  for (State away : {State::SHOP, State::PAUSE}) {
    Config::gameState = away;  // a popup over the board
    rig->Seconds(20);
    EXPECT_FALSE(play.handGuild);
    Config::gameState = State::PLAYING;
    rig->Frames(1);  // the frame play resumes in, as when a popup closes during it
    rig->Seconds(1);
  }
  // 6 + 1 + 1 seconds of play so far.
  rig->Seconds(1.99);
  EXPECT_FALSE(play.handGuild);
  rig->Seconds(0.01);
  EXPECT_TRUE(play.handGuild);
}

TEST(PlayIdleHint, NeverBelowLevelFive) {
  auto rig = std::make_unique<PlayRig>();
  Config::SetTut_4_Finished();  // no tutorial on level 4 either
  Config::SetCurrLevel(4, true);
  rig->SetLevel(4, kRow6);
  rig->Load();
  rig->UntilPlaying();
  rig->Seconds(40);
  EXPECT_FALSE(rig->Play().handGuild);
  EXPECT_FALSE(rig->Play().isShowAutoSuggest_Shuffle);
  EXPECT_EQ(rig->Play().timeAutoSuggest_Shuffle, 0);
}

TEST(PlayIdleHint, ChoosesSuggestOrShuffleByWhatCanHelp) {
  struct Case {
    const char* name;
    bool suggestion;  // the board has a suggestion
    int suggests, shuffles;
    bool atSuggest;
  };
  const Case cases[] = {
      {"a suggestion and suggest items", true, 2, 2, true},
      {"a suggestion but no suggest items", true, 0, 2, false},
      {"no suggestion", false, 2, 2, false},
      {"no suggestion and no shuffle items", false, 2, 0, true},
      {"no items at all", true, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayRig rig;
    Config::SetCount_ItemHelp(Help::SUGGEST, c.suggests);
    Config::SetCount_ItemHelp(Help::SHUFFLE, c.shuffles);
    Config::SetCurrLevel(7, true);
    rig.SetLevel(7, kRow3);
    rig.Load();
    rig.UntilPlaying();
    if (!c.suggestion) {
      // Three pictures of three kinds: no triple to complete anywhere.
      const auto tiles = rig.Board()->TilesOnBoard();
      for (size_t i = 0; i < tiles.size(); ++i) rig.SetKind(tiles[i], static_cast<int>(i) + 1);
    }
    rig.Seconds(10);
    GamePlayManager& play = rig.Play();
    EXPECT_TRUE(HandAt(play, c.atSuggest ? play.btnSuggest.get() : play.btnShuffle.get()));
  }
}

TEST(PlayIdleHint, AnOpenShopOrSpinWheelSwallowsTheHintUntilTheNextReset) {
  auto rig = StartOn(5);
  GamePlayManager& play = rig->Play();
  rig->flows->shopOrSpinOpen = true;
  rig->Seconds(10);
  EXPECT_TRUE(play.isShowAutoSuggest_Shuffle);
  EXPECT_FALSE(play.handGuild);
  rig->flows->shopOrSpinOpen = false;
  rig->Seconds(30);
  EXPECT_FALSE(play.handGuild) << "no further hint without a reset";
  play.HideTut_HandGuide();  // what a tap does
  rig->Frames(1);
  rig->Seconds(10);
  EXPECT_TRUE(play.handGuild);
}

TEST(PlayIdleHint, HelpTapsAndPauseTakeTheHandAway) {
  struct Case {
    const char* name;
    void (GamePlayManager::*touch)();
  };
  const Case cases[] = {{"undo", &GamePlayManager::TouchUndo},
                        {"suggest", &GamePlayManager::TouchSuggest},
                        {"shuffle", &GamePlayManager::TouchShuffle},
                        {"pause", &GamePlayManager::TouchPause}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rig = StartOn(5);
    GamePlayManager& play = rig->Play();
    rig->Seconds(10);
    ASSERT_TRUE(play.handGuild);
    (play.*c.touch)();
    rig->Frames(1);
    EXPECT_FALSE(play.handGuild);
    EXPECT_FALSE(play.isShowAutoSuggest_Shuffle);
    EXPECT_EQ(play.timeAutoSuggest_Shuffle, 0);
  }
}

// --- no advertisement over a lesson ---------------------------------------------------

TEST(PlayLessons, TheLessonsOwnInterstitialRequestIsSkippedAndTheNextIsNot) {
  struct Case {
    const char* name;
    int level;
    bv::ui::Ref<BBUIButton> GamePlayManager::*button;
    double wait;  // seconds before each press
  };
  const Case cases[] = {
      {"suggest tutorial, level 3", 3, &GamePlayManager::btnSuggest, 0.7},
      {"shuffle tutorial, level 4", 4, &GamePlayManager::btnShuffle, 0.7},
      {"the idle hint's first showing, level 5", 5, &GamePlayManager::btnSuggest, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rig = StartOn(c.level, LevelJson({{{"######", "######"}}}, "1,2,3,4"));
    GamePlayManager& play = rig->Play();
    BBUIButton* button = (play.*c.button).get();
    ASSERT_NE(button, nullptr);
    rig->Seconds(c.wait);
    ASSERT_TRUE(play.TutorialStepOnScreen());
    const int before = rig->Interstitials();
    {
      bv::trace::Capture trace(nullptr);
      rig->Click(button);
      EXPECT_NE(trace.text().find(R"("ev":"ad","format":"interstitial","result":"skipped","by":"tutorial")"),
                std::string::npos)
          << trace.text();
    }
    EXPECT_EQ(rig->Interstitials(), before) << "nothing asked over the lesson";
    EXPECT_FALSE(play.TutorialStepOnScreen());

    // The same press once the lesson is over (for the idle hint: its second showing).
    rig->Seconds(c.wait);
    rig->Click(button);
    EXPECT_EQ(rig->Interstitials(), before + 1);
  }
}

}  // namespace
}  // namespace brightvale::test
