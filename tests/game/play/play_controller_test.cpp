// The play controller in its scene: which level it plays, the opening timeline, the help
// buttons with their counts and locks, the play state's transitions and the calls out to
// the result flows, the skip, and the board fitted into its area at several window shapes.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/board/item_tile.h"
#include "game/config/jump_skip_button_checker.h"
#include "game/play/play_board_fit.h"
#include "game/play/star_group.h"
#include "tests/game/play/play_rig.h"

namespace brightvale::test {
namespace {

using State = Config::GAME_STATE;
using Help = Config::ITEMHELP_TYPE;

// One row of tiles, every one free: a level the controller can play without tutorials.
const std::string kRow6 = LevelJson({{{"######"}}}, "1,2");
const std::string kRow3 = LevelJson({{{"###"}}}, "1");

bool Shown(const bv::Object* o) { return o && o->activeInHierarchy(); }
bool Shown(const ObjectLink& o) { return Shown(o.get()); }
// Marks inside an element that may itself still be hidden by the opening.
bool Set(const bv::Object* o) { return o && o->activeSelf(); }
std::string TextOf(const bv::ui::Text* t) { return t ? t->text() : "<none>"; }

// A scene on `level` (the stored current level), the small six-tile board by default.
std::unique_ptr<PlayRig> PlayOn(int level, const std::string& json = kRow6) {
  auto rig = std::make_unique<PlayRig>();
  Config::SetCurrLevel(level, true);
  rig->SetLevel(level, json);
  rig->Load();
  return rig;
}

// --- choosing the level -------------------------------------------------------------

TEST(PlayLevelChoice, SelectionThenStoredLevelClampedToTheLevelRange) {
  struct Case {
    const char* name;
    bool isTest;
    int designLevel;
    bool select;
    int selected;
    int stored;  // 0: nothing stored
    int expect;
  };
  const Case cases[] = {
      {"a fresh save plays level 1", false, 1, false, 0, 0, 1},
      {"the stored level", false, 1, false, 0, 7, 7},
      {"a stored level past the last one", false, 1, false, 0, 1001, 1000},
      {"the level list's choice wins over the stored level", false, 1, true, 3, 7, 3},
      {"a chosen 0 means level 1", false, 1, true, 0, 7, 1},
      {"a chosen level past the last one", false, 1, true, 2000, 7, 1000},
      {"the test level stays", true, 9, true, 3, 7, 9},
  };
  const std::map<int, size_t> kCells = {{1, 3}, {3, 6}, {7, 9}, {9, 12}, {1000, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayRig rig;
    if (c.stored) Config::SetCurrLevel(c.stored, true);
    Config::isSelectLevel = c.select;
    Config::currSelectLevel = c.selected;
    // Each possible level gets a board of its own size, so the built one tells which loaded.
    for (const auto& [n, cells] : kCells) rig.SetLevel(n, LevelJson({{{std::string(cells, '#')}}}, "1"));
    rig.LoadScene();
    GamePlayManager& play = rig.Play();
    play.isTest = c.isTest;
    play.level = c.designLevel;
    rig.Frames(1);
    EXPECT_EQ(play.level, c.expect);
    EXPECT_EQ(Config::levelInPlay, c.expect);
    EXPECT_EQ(TextOf(play.txtLevel.get()), "Level: " + std::to_string(c.expect));
    ASSERT_NE(rig.Board(), nullptr);
    const size_t cells =
        rig.Board()->listItemTileDatas.size() - (c.expect == 1 ? 3 : 0);  // level 1's tutorial tiles
    EXPECT_EQ(cells, kCells.at(c.expect)) << "the board of DM_Level/Level" << c.expect;
    EXPECT_EQ(Config::isSelectLevel, c.isTest && c.select) << "a selection is used once";
    EXPECT_EQ(Config::gameState, State::START);
  }
}

TEST(PlayLevelChoice, ALevelWithoutALayoutPlaysAPackagedOneUnderItsOwnNumber) {
  PlayRig rig;
  rig.SetLevel(7, kRow3);
  Config::SetCurrLevel(517, true);  // no layout; 517 replays the one of level 7
  rig.Load();
  ASSERT_NE(rig.Board(), nullptr);
  EXPECT_EQ(rig.Play().level, 517);
  rig.UntilPlaying();
  EXPECT_EQ(rig.Board()->TilesOnBoard().size(), 3u);
}

// --- the opening ----------------------------------------------------------------------

TEST(PlayOpening, ControlsComeInOnTheirTimelineAndTheLockLiftsWhenPlayStarts) {
  auto rig = PlayOn(6);
  GamePlayManager& play = rig->Play();
  const double t0 = rig->Now();  // the frame of the start-up
  struct Step {
    double at;
    const bv::Object* element;
  };
  const Step steps[] = {
      {0.2, play.bgFooter.get()},        {0.2, &play.btnUndo->object()},    {0.5, &play.txtLevel->object()},
      {0.5, &play.starGroup->object()},  {0.5, &play.btnSuggest->object()}, {0.7, &play.btnPause->object()},
      {0.7, &play.btnShuffle->object()},
  };
  for (const Step& s : steps) EXPECT_FALSE(Shown(s.element)) << s.element->name() << " starts hidden";
  EXPECT_TRUE(Shown(play.lockGroup));
  while (rig->Now() < t0 + 0.7 + 1e-9) {
    rig->Frames(1);
    for (const Step& s : steps) {
      const bool due = t0 + s.at <= rig->Now() + 1e-6;
      EXPECT_EQ(Shown(s.element), due) << s.element->name() << " at +" << rig->Now() - t0;
    }
  }
  bool soundAt02 = false;
  for (const auto& p : rig->sound->history())
    if (p.name == "ShowView") soundAt02 = std::abs(p.time - (t0 + 0.2)) < 1e-6;
  EXPECT_TRUE(soundAt02) << "the reveal sound plays with the first step";
  EXPECT_EQ(Config::gameState, State::START);
  rig->UntilPlaying();
  EXPECT_FALSE(Shown(play.lockGroup));
  EXPECT_EQ(rig->flows->Count("banner hidden"), 1);
}

// --- help buttons ---------------------------------------------------------------------

TEST(PlayHelpButtons, LockedBelowTheirUnlockLevels) {
  struct Case {
    int level;
    bool undo, suggest, shuffle;
  };
  const Case cases[] = {{1, false, false, false},
                        {2, true, false, false},
                        {3, true, true, false},
                        {4, true, true, true},
                        {5, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    auto rig = PlayOn(c.level);
    GamePlayManager& play = rig->Play();
    const std::pair<BBUIButton*, bool> buttons[] = {
        {play.btnUndo.get(), c.undo}, {play.btnSuggest.get(), c.suggest}, {play.btnShuffle.get(), c.shuffle}};
    for (const auto& [button, open] : buttons) {
      EXPECT_EQ(button->Interactable(), open) << button->name();
      EXPECT_EQ(Set(button->object().find("LockIcon")), !open) << button->name();
      EXPECT_EQ(Set(button->object().find("Badge")), open) << button->name();
    }
  }
}

TEST(PlayHelpButtons, ALockedButtonTappedSaysAtWhichLevelItOpens) {
  auto rig = PlayOn(2);  // undo open; suggest and shuffle locked
  GamePlayManager& play = rig->Play();
  rig->UntilPlaying();
  rig->Click(play.btnSuggest.get());
  rig->Click(play.btnShuffle.get());
  EXPECT_EQ(rig->flows->Count("notice Hint unlocks at level 3"), 1);
  EXPECT_EQ(rig->flows->Count("notice Shuffle unlocks at level 4"), 1);
  const size_t said = rig->flows->calls.size();
  rig->Click(play.btnUndo.get());
  EXPECT_EQ(rig->flows->calls.size(), said) << "an open button says nothing (nothing to undo yet)";
  play.SetGameLose();
  const size_t calls = rig->flows->calls.size();
  rig->Click(play.btnSuggest.get());
  EXPECT_EQ(rig->flows->calls.size(), calls) << "after the end the controls are simply off";
}

TEST(PlayHelpButtons, CountsComeFromThePlayerStateAndZeroOpensThePurchasePopup) {
  struct Item {
    Help type;
    bv::ui::Ref<bv::ui::Text> GamePlayManager::*count;
    bv::ui::Ref<bv::ui::Text> GamePlayManager::*add;
    const char* buy;
  };
  const Item items[] = {
      {Help::UNDO, &GamePlayManager::txtUndoCount, &GamePlayManager::txtUndoAdd, "buy UNDO"},
      {Help::SUGGEST, &GamePlayManager::txtSuggestCount, &GamePlayManager::txtSuggestAdd, "buy SUGGEST"},
      {Help::SHUFFLE, &GamePlayManager::txtShuffleCount, &GamePlayManager::txtShuffleAdd, "buy SHUFFLE"},
  };
  auto touch = [](GamePlayManager& p, Help t) {
    if (t == Help::UNDO) p.TouchUndo();
    if (t == Help::SUGGEST) p.TouchSuggest();
    if (t == Help::SHUFFLE) p.TouchShuffle();
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.buy);
    PlayRig rig;
    Config::SetCount_ItemHelp(item.type, 7);
    Config::SetCurrLevel(5, true);
    rig.SetLevel(5, kRow6);
    rig.Load();
    GamePlayManager& play = rig.Play();
    EXPECT_EQ(TextOf((play.*item.count).get()), "7");
    EXPECT_TRUE(Set(&(play.*item.count)->object()));
    EXPECT_FALSE(Set(&(play.*item.add)->object()));

    Config::SetCount_ItemHelp(item.type, 0);
    play.SetUpdate_CountItem();
    EXPECT_FALSE(Set(&(play.*item.count)->object()));
    EXPECT_TRUE(Set(&(play.*item.add)->object())) << "a zero count shows the plus";

    rig.UntilPlaying();
    const int ads = rig.Interstitials();
    touch(play, item.type);
    EXPECT_EQ(Config::gameState, State::SHOP);
    EXPECT_EQ(rig.flows->Count(item.buy), 1);
    EXPECT_EQ(rig.Interstitials(), ads) << "no advertisement for a purchase offer";
    play.SetUnPause();  // the purchase popup closes
    EXPECT_EQ(Config::gameState, State::PLAYING);

    Config::SetCount_ItemHelp(item.type, 2);  // bought
    play.SetFreeItem_Success();
    EXPECT_EQ(TextOf((play.*item.count).get()), "2");
    EXPECT_TRUE(Set(&(play.*item.count)->object()));
  }
}

TEST(PlayHelpButtons, HelpTapsThatCannotActDoOnlyWhatTheRulesSay) {
  auto rig = PlayOn(5, kRow3);
  GamePlayManager& play = rig->Play();
  rig->UntilPlaying();
  // Three tiles of three kinds: no triple anywhere, so nothing to suggest.
  const auto tiles = rig->Board()->TilesOnBoard();
  for (size_t i = 0; i < tiles.size(); ++i) rig->SetKind(tiles[i], static_cast<int>(i) + 1);

  const int undo = Config::GetCount_ItemHelp(Help::UNDO), suggest = Config::GetCount_ItemHelp(Help::SUGGEST);
  int ads = rig->Interstitials();
  play.TouchUndo();
  EXPECT_EQ(Config::GetCount_ItemHelp(Help::UNDO), undo) << "nothing to undo";
  EXPECT_EQ(rig->Interstitials(), ads) << "and no advertisement";
  EXPECT_EQ(rig->flows->calls.size(), 1u) << "only the banner: no purchase popup at a positive count";

  play.TouchSuggest();
  rig->Frames(30);
  EXPECT_EQ(Config::GetCount_ItemHelp(Help::SUGGEST), suggest) << "no suggestion, nothing spent";
  EXPECT_EQ(rig->Interstitials(), ads + 1) << "the advertisement is still asked for";
  EXPECT_TRUE(rig->Bar().empty());
  EXPECT_EQ(Config::gameState, State::PLAYING);
}

TEST(PlayHelpButtons, UsedItemsAreSpentAndTheBoardDoesTheRest) {
  auto rig = PlayOn(5);
  GamePlayManager& play = rig->Play();
  rig->UntilPlaying();
  const int undo = Config::GetCount_ItemHelp(Help::UNDO);
  const int suggest = Config::GetCount_ItemHelp(Help::SUGGEST);
  const int shuffle = Config::GetCount_ItemHelp(Help::SHUFFLE);
  int ads = rig->Interstitials();

  // Undo while the tile is still flying into the bar: it goes back and stays on the board.
  ItemTile* tile = rig->Board()->TilesOnBoard().front();
  rig->TapTile(tile);
  rig->Frames(2);
  ASSERT_EQ(tile->itemTileState, Config::ITEMTILE_STATE::MOVE_TO_SLOT);
  play.TouchUndo();
  rig->Seconds(0.6);
  EXPECT_EQ(Config::GetCount_ItemHelp(Help::UNDO), undo - 1);
  EXPECT_EQ(tile->itemTileState, Config::ITEMTILE_STATE::FLOOR);
  EXPECT_TRUE(rig->Bar().empty());
  EXPECT_EQ(rig->Interstitials(), ++ads);

  play.TouchSuggest();
  rig->Seconds(0.8);
  EXPECT_EQ(Config::GetCount_ItemHelp(Help::SUGGEST), suggest - 1);
  EXPECT_EQ(play.suggestsUsed, 1);
  EXPECT_EQ(rig->Interstitials(), ++ads);
  EXPECT_EQ(rig->Board()->TilesOnBoard().size(), 3u) << "the suggestion played a triple";

  play.TouchShuffle();
  EXPECT_EQ(Config::GetCount_ItemHelp(Help::SHUFFLE), shuffle - 1);
  EXPECT_EQ(rig->Interstitials(), ++ads);
  EXPECT_EQ(TextOf(play.txtShuffleCount.get()), std::to_string(shuffle - 1));
}

TEST(PlayHelpButtons, TapsBeforePlayStartsAreHeldOffByTheLock) {
  PlayRig rig;
  Config::SetCurrLevel(5, true);
  Config::SetCount_ItemHelp(Help::UNDO, 0);
  rig.SetLevel(5, kRow6);
  rig.Load();
  GamePlayManager& play = rig.Play();
  rig.Seconds(0.8);  // the buttons are in, the tiles still flying
  ASSERT_EQ(Config::gameState, State::START);
  ASSERT_TRUE(Shown(&play.btnUndo->object()));
  rig.TapUi(play.btnUndo->object());
  rig.TapUi(play.btnPause->object());
  rig.Seconds(0.6);  // a click that got through would have run its action by now
  EXPECT_EQ(rig.flows->Count("buy UNDO"), 0);
  EXPECT_EQ(rig.flows->Count("pause 5"), 0);
  rig.UntilPlaying();
  rig.Click(play.btnUndo.get());
  EXPECT_EQ(rig.flows->Count("buy UNDO"), 1) << "the same tap once play has started";
  EXPECT_EQ(Config::gameState, State::SHOP);
}

TEST(PlayHelpButtons, AnAssistTappedJustBeforeTheEndSpendsAndMovesNothing) {
  struct Case {
    Help item;
    bool win;
  };
  const Case cases[] = {{Help::UNDO, true},     {Help::UNDO, false},   {Help::SUGGEST, true},
                        {Help::SUGGEST, false}, {Help::SHUFFLE, true}, {Help::SHUFFLE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Config::Name(c.item)) + (c.win ? " before a win" : " before a loss"));
    auto rig = PlayOn(5);
    GamePlayManager& play = rig->Play();
    rig->UntilPlaying();
    rig->TapTile(rig->Board()->TilesOnBoard().front());
    rig->Seconds(0.5);
    ASSERT_EQ(rig->Bar().size(), 1u);
    std::map<const ItemTile*, int> kinds;
    for (const ItemTile* t : rig->Board()->TilesOnBoard()) kinds[t] = static_cast<int>(t->itemData->itemType);
    const std::vector<int> bar = rig->Bar();
    const int count = Config::GetCount_ItemHelp(c.item);
    const int ads = rig->Interstitials();
    BBUIButton* button = c.item == Help::UNDO      ? play.btnUndo.get()
                         : c.item == Help::SUGGEST ? play.btnSuggest.get()
                                                   : play.btnShuffle.get();
    rig->TapUi(button->object());
    rig->Seconds(0.1);  // the click animation is still running when the level ends
    if (c.win)
      play.SetGameWin();
    else
      play.SetGameLose();
    const size_t calls = rig->flows->calls.size();
    rig->Seconds(1.0);
    EXPECT_EQ(Config::GetCount_ItemHelp(c.item), count) << "nothing spent";
    EXPECT_EQ(rig->Bar(), bar) << "nothing moved into or out of the bar";
    std::map<const ItemTile*, int> after;
    for (const ItemTile* t : rig->Board()->TilesOnBoard()) after[t] = static_cast<int>(t->itemData->itemType);
    EXPECT_EQ(after, kinds) << "nothing moved or changed on the board";
    EXPECT_EQ(rig->Interstitials(), ads);
    EXPECT_EQ(rig->flows->calls.size(), calls) << "no purchase popup either";
  }
}

// --- the play state ---------------------------------------------------------------------

TEST(PlayState, TransitionsAndTheirCallsOut) {
  enum class Event { Pause, Win, Lose, Revive, UnPause };
  struct Case {
    State from;
    Event event;
    State to;
    const char* call;  // "" for none
    int ads;           // interstitials asked for
  };
  const Case cases[] = {
      {State::PLAYING, Event::Pause, State::PAUSE, "pause 5", 1},
      {State::START, Event::Pause, State::START, "", 0},
      {State::SHOP, Event::Pause, State::SHOP, "", 0},
      {State::PAUSE, Event::Pause, State::PAUSE, "", 0},
      {State::WIN, Event::Pause, State::WIN, "", 0},
      {State::LOSE, Event::Pause, State::LOSE, "", 0},
      {State::PAUSE, Event::UnPause, State::PLAYING, "", 0},
      {State::SHOP, Event::UnPause, State::PLAYING, "", 0},
      {State::PLAYING, Event::Win, State::WIN, "win 5 stars 3", 0},
      {State::PAUSE, Event::Win, State::WIN, "win 5 stars 3", 0},
      {State::LOSE, Event::Win, State::WIN, "win 5 stars 3", 0},
      {State::WIN, Event::Win, State::WIN, "", 0},
      {State::PLAYING, Event::Lose, State::LOSE, "lose 5", 0},
      {State::WIN, Event::Lose, State::LOSE, "lose 5", 0},
      {State::LOSE, Event::Lose, State::LOSE, "", 0},
      {State::LOSE, Event::Revive, State::PLAYING, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.from)) + " event " +
                 std::to_string(static_cast<int>(c.event)));
    auto rig = PlayOn(5);
    GamePlayManager& play = rig->Play();
    rig->UntilPlaying();
    const size_t calls = rig->flows->calls.size();
    const int ads = rig->Interstitials();
    Config::gameState = c.from;
    switch (c.event) {
      case Event::Pause:
        play.TouchPause();
        break;
      case Event::Win:
        play.SetGameWin();
        break;
      case Event::Lose:
        play.SetGameLose();
        break;
      case Event::Revive:
        play.SetRevive_Success();
        break;
      case Event::UnPause:
        play.SetUnPause();
        break;
    }
    EXPECT_EQ(Config::gameState, c.to);
    const bool called = rig->flows->calls.size() > calls;
    EXPECT_EQ(called, *c.call != '\0');
    if (called) {
      EXPECT_EQ(rig->flows->calls[calls], c.call);
    }
    EXPECT_EQ(rig->Interstitials() - ads, c.ads);
  }
}

TEST(PlayState, AWinOrLossLocksTheControlsUntilARevive) {
  auto rig = PlayOn(2);  // suggest and shuffle are locked on level 2
  GamePlayManager& play = rig->Play();
  rig->UntilPlaying();
  BBUIButton* controls[] = {play.btnPause.get(), play.btnUndo.get(), play.btnSuggest.get(),
                            play.btnShuffle.get()};
  play.SetGameLose();
  for (BBUIButton* b : controls) EXPECT_FALSE(b->Interactable()) << b->name();
  EXPECT_EQ(rig->flows->calls.back(), "lose 2");
  play.SetRevive_Success();
  EXPECT_TRUE(play.isRevive);
  for (BBUIButton* b : controls) EXPECT_TRUE(b->Interactable()) << b->name() << ", also one still locked";
  play.SetGameLose();
  EXPECT_EQ(rig->flows->calls.back(), "lose 2 revived") << "a second loss offers no revive";
  play.SetGameWin();
  for (BBUIButton* b : controls) EXPECT_FALSE(b->Interactable()) << b->name();
}

TEST(PlayState, AWinRaisesTheStoredLevelAndOffersRatingEveryFifthLevelFromFifteen) {
  struct Case {
    int level;
    int stored;
    bool rated;
    bool offer;
  };
  const Case cases[] = {{15, 15, false, true},  {20, 20, false, true}, {16, 16, false, false},
                        {10, 10, false, false}, {25, 25, true, false}, {15, 30, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    PlayRig rig;
    if (c.rated) Config::SetRate();
    Config::SetCurrLevel(c.stored, true);
    Config::isSelectLevel = true;
    Config::currSelectLevel = c.level;
    rig.SetLevel(c.level, kRow6);
    rig.Load();
    GamePlayManager& play = rig.Play();
    rig.UntilPlaying();
    play.SetGameWin();
    const double won = rig.Now();
    EXPECT_EQ(rig.flows->Count("win " + std::to_string(c.level) + " stars 3"), 1);
    EXPECT_EQ(rig.flows->Count("target " + std::to_string(c.level + 1)), 1);
    const int stored = std::max(c.stored, c.level + 1);
    EXPECT_EQ(Config::currLevel, stored) << "raised only when higher";
    EXPECT_EQ(Config::currSelectLevel, stored);
    rig.Seconds(0.49);
    EXPECT_EQ(rig.flows->Count("rate"), 0);
    rig.Seconds(0.02);
    EXPECT_EQ(rig.flows->Count("rate"), c.offer ? 1 : 0);
    if (c.offer) {
      EXPECT_NEAR(rig.flows->TimeOf("rate") - won, 0.5, PlayRig::kDt);
    }
  }
}

TEST(PlayState, TheBoardsWinAndLossReachTheFlowsOnce) {
  auto rig = PlayOn(5, kRow3);
  rig->UntilPlaying();
  for (ItemTile* t : rig->Board()->TilesOnBoard()) {
    rig->TapTile(t);
    rig->Frames(3);
  }
  rig->Seconds(2);
  EXPECT_EQ(rig->flows->Count("win 5 stars 3"), 1);
  EXPECT_EQ(Config::gameState, State::WIN);
  rig->Play().SetGameWin();
  EXPECT_EQ(rig->flows->Count("win 5 stars 3"), 1);
}

// --- leaving --------------------------------------------------------------------------

TEST(PlayLeaving, SkipByRewardedAdvertisementGoesToTheMenuWithTheAutoContinueFlag) {
  for (bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "watched" : "not shown");
    auto rig = PlayOn(5);
    rig->world.scenes().add("Menu", [](bv::World& w) { w.createObject("Menu"); });
    rig->flows->grantReward = watched;
    rig->UntilPlaying();
    rig->Click(rig->Play().btnSkip.get());
    rig->Frames(1);
    EXPECT_EQ(rig->flows->Count("rewarded ad"), 1);
    EXPECT_EQ(rig->world.scenes().active(), watched ? "Menu" : "Play");
    EXPECT_EQ(rig->flows->Count("target 6"), watched ? 1 : 0);
    EXPECT_EQ(JumpSkipButtonChecker::Instance != nullptr && JumpSkipButtonChecker::Instance->isUsed, watched)
        << "the flag object outlives the play scene";
  }
}

TEST(PlayLeaving, ReplayBuildsAFreshSceneOnTheSameLevel) {
  auto rig = PlayOn(5);
  rig->UntilPlaying();
  GamePlayManager* first = &rig->Play();
  // Addresses may be reused by the allocator; the old controller's life token tells.
  const auto firstAlive = first->lifeToken();
  JumpSkipButtonChecker::Ensure(rig->world).isUsed = true;
  first->SetGameLose();
  first->SetReplayGame();
  rig->Frames(2);
  ASSERT_NE(GamePlayManager::instance, nullptr);
  EXPECT_TRUE(firstAlive.expired()) << "the old scene is gone";
  EXPECT_FALSE(GamePlayManager::instance->lifeToken().expired());
  EXPECT_EQ(Config::gameState, State::START);
  EXPECT_FALSE(rig->Play().isRevive);
  EXPECT_EQ(rig->Play().level, 5);
  ASSERT_NE(JumpSkipButtonChecker::Instance, nullptr);
  EXPECT_TRUE(JumpSkipButtonChecker::Instance->isUsed) << "survives the load";
}

// --- fitting ----------------------------------------------------------------------------

TEST(PlayFitting, TheBoardFitsItsAreaAndTheBarItsAnchorAtEveryWindowShape) {
  const bv::Vec2 shapes[] = {{540, 960}, {540, 1170}, {720, 960}, {960, 540}, {1080, 1920}};
  for (bv::Vec2 shape : shapes) {
    SCOPED_TRACE(std::to_string(static_cast<int>(shape.x)) + " x " +
                 std::to_string(static_cast<int>(shape.y)));
    PlayRig rig(shape);
    Config::SetCurrLevel(10, true);
    // Nine columns are wider than the design: the board has to shrink on narrow windows.
    rig.SetLevel(
        10, LevelJson({{std::vector<std::string>(7, "#########")}, {std::vector<std::string>(6, "########")}},
                      "1,2,3,4,5,6,7,8,9,10"));
    rig.Load();
    rig.UntilPlaying();
    GamePlayManager& play = rig.Play();
    const auto area = UiRectInWorld(*play.boardFit->boardArea.get());
    ASSERT_TRUE(area);
    const float half = ItemTile::TILE_SIZE * 0.5f * play.boardFit->fittedScale();
    for (ItemTile* t : rig.Board()->TilesOnBoard()) {
      const bv::Vec3 p = t->transform().position();
      EXPECT_GE(p.x - half, area->xMin() - 1e-3f);
      EXPECT_LE(p.x + half, area->xMax() + 1e-3f);
      EXPECT_GE(p.y - half, area->yMin() - 1e-3f);
      EXPECT_LE(p.y + half, area->yMax() + 1e-3f);
    }
    EXPECT_LE(play.boardFit->fittedScale(), 1.0f);
    if (shape.x / shape.y <= 0.5625f + 1e-3f) {
      EXPECT_LT(play.boardFit->fittedScale(), 1.0f) << "shrunk to fit";
    }
    const bv::Vec3 anchor = play.SlotAnchorPosition();
    const bv::Vec3 bar = rig.Board()->slotBG->parent()->transform().position();
    EXPECT_NEAR(bar.y, anchor.y, 1e-3f);
    EXPECT_LT(bar.y, area->yMin()) << "the bar sits below the board";
  }
}

}  // namespace
}  // namespace brightvale::test
