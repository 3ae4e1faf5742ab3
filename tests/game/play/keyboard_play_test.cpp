// Keyboard play over the shipped levels: the focus only ever rests on (and is only drawn
// on) a free tile, and a level played with keys alone is won again by replaying the
// recorded key events in a fresh run.

#include "game/play/keyboard_play.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/input/input_recording.h"
#include "engine/input/key_input.h"
#include "game/board/game_level_manager.h"
#include "game/board/item_tile.h"
#include "game/board/item_tile_slot.h"
#include "game/config/config.h"
#include "game/play/game_play_manager.h"
#include "game/ui/key_focus.h"
#include "tests/game/menu/menu_rig.h"

namespace brightvale::test {
namespace {

using bv::Key;
using State = Config::GAME_STATE;

KeyboardPlay* Keys() {
  return GamePlayManager::instance ? GamePlayManager::instance->getComponent<KeyboardPlay>() : nullptr;
}

void StartLevel(MenuRig& rig, int level) {
  Config::SetCurrLevel(level, true);
  Config::isSelectLevel = true;
  Config::currSelectLevel = level;
  rig.Load("Play");
  ASSERT_TRUE(rig.RunUntil([] { return Config::gameState == State::PLAYING; }, 5));
  rig.Seconds(0.3);  // cover detection settles
}

void Press(MenuRig& rig, Key k, int frames = 2) {
  rig.world.system<bv::KeyInput>().tap(k);
  rig.Frames(frames);
}

// Every tile with the focus, or showing the focus ring, is free.
void ExpectFocusOnlyOnFreeTiles(const char* when) {
  GameLevelManager* board = GameLevelManager::instance;
  ASSERT_NE(board, nullptr);
  int focused = 0;
  for (ItemTile* t : board->TilesOnBoard()) {
    if (t->isFocused) {
      ++focused;
      EXPECT_TRUE(t->IsFree()) << when << ": focus on a covered tile at " << t->posTile.x << ","
                               << t->posTile.y;
    }
    if (t->focus && t->focus->object().activeSelf()) {
      EXPECT_TRUE(t->IsFree()) << when << ": ring on a covered tile";
    }
  }
  EXPECT_LE(focused, 1) << when;
  if (ItemTile* f = Keys()->Focused()) {
    EXPECT_TRUE(f->IsFree()) << when;
  }
}

class FocusOverLevels : public testing::TestWithParam<int> {};

TEST_P(FocusOverLevels, TheFocusNeverRestsOnACoveredTile) {
  MenuRig rig;
  StartLevel(rig, GetParam());
  ASSERT_NE(Keys(), nullptr);
  // Undo puts tiles back on top of free ones: the case that covers a focused tile.
  Config::SetCount_ItemHelp(Config::ITEMHELP_TYPE::UNDO, 1000);
  bv::Random pick(static_cast<uint64_t>(GetParam()));
  const Key moves[] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::Space, Key::U};
  for (int i = 0; i < 400 && Config::gameState == State::PLAYING; ++i) {
    Key k = moves[pick.range(0, 6)];
    // A nearly full bar is undone rather than filled, so the walk goes on.
    if (k == Key::Space && GameLevelManager::instance->listItemSlots.size() >= 5) k = Key::U;
    rig.world.system<bv::KeyInput>().tap(k);
    for (int f = 0; f < (k == Key::Space || k == Key::U ? 40 : 3); ++f) {
      rig.Frames(1);
      ExpectFocusOnlyOnFreeTiles(bv::keyName(k));
      if (HasFailure()) return;
    }
    if (i == 0 && k != Key::U) {
      EXPECT_NE(Keys()->Focused(), nullptr) << "the first key shows the focus";
    }
  }
  EXPECT_NE(Config::gameState, State::LOSE) << "the walk never filled the bar";
}

INSTANTIATE_TEST_SUITE_P(Levels, FocusOverLevels, testing::Values(5, 50, 500),
                         [](const auto& test) { return "Level" + std::to_string(test.param); });

// A player at the keyboard: a free tile of a kind the bar already holds most of, reached
// with the arrows, taken with Space.
ItemTile* ChooseTarget() {
  GameLevelManager* board = GameLevelManager::instance;
  std::map<const ItemData*, int> inBar;
  for (ItemTileSlot* s : board->listItemSlots)
    if (s && s->itemTile) ++inBar[s->itemTile->itemData];
  ItemTile* best = nullptr;
  int bestScore = -1;
  for (ItemTile* t : board->TilesOnBoard()) {
    if (!t->IsFree()) continue;
    int score = inBar[t->itemData] * 10;
    for (ItemTile* o : board->TilesOnBoard())
      if (o != t && o->IsFree() && o->itemData == t->itemData) score += 3;
    if (score > bestScore) bestScore = score, best = t;
  }
  return best;
}

void PlayWithKeys(MenuRig& rig) {
  for (int step = 0; step < 300 && Config::gameState == State::PLAYING; ++step) {
    ItemTile* target = ChooseTarget();
    if (!target) {
      rig.Frames(5);
      continue;
    }
    if (!Keys()->Focused()) Press(rig, Key::Down);
    for (int n = 0; n < 40 && Keys()->Focused() && Keys()->Focused() != target; ++n) {
      const bv::Vec3 a = Keys()->Focused()->transform().position(), b = target->transform().position();
      const float dx = b.x - a.x, dy = b.y - a.y;
      Press(rig, std::abs(dx) >= std::abs(dy) ? (dx > 0 ? Key::Right : Key::Left)
                                              : (dy > 0 ? Key::Up : Key::Down));
    }
    if (Keys()->Focused() != target) continue;  // not reachable that way: choose again
    Press(rig, Key::Space, 40);
  }
}

TEST(KeyboardPlayReplay, LevelTwoIsWonFromItsRecordedKeysAlone) {
  const std::filesystem::path file =
      std::filesystem::path(testing::TempDir()) / ("bv_keys_" + std::to_string(::getpid()) + ".jsonl");
  bv::RecordingHeader header;
  header.level = 2;
  header.scene = "Play";
  uint64_t end = 0;
  {
    MenuRig rig;
    auto recorder = bv::InputRecorder::create(file, header);
    ASSERT_TRUE(recorder);
    recorder->attach(rig.world);
    StartLevel(rig, 2);
    PlayWithKeys(rig);
    ASSERT_EQ(Config::gameState, State::WIN) << "the keyboard alone wins level 2";
    end = rig.world.clock().frame();
    recorder->finish(end);
    recorder->detach(rig.world);
  }
  bv::ReplayLoad load = bv::loadReplay(file);
  ASSERT_TRUE(load.replay) << load.error;
  for (const bv::RecordedEvent& e : load.replay->events)
    ASSERT_TRUE(e.key) << "only key events were recorded";
  MenuRig rig;
  bv::InputReplayer replayer(std::move(*load.replay), rig.platform.screenSize());
  Config::SetCurrLevel(2, true);
  Config::isSelectLevel = true;
  Config::currSelectLevel = 2;
  ASSERT_TRUE(rig.world.scenes().load("Play"));
  while (!replayer.finished(rig.world)) {
    replayer.feed(rig.world);
    rig.Frames(1);
  }
  EXPECT_EQ(rig.world.clock().frame(), end);
  EXPECT_EQ(Config::gameState, State::WIN);
  std::filesystem::remove(file);
}

// For review: the focus ring on a free tile with the free-tile outline and high contrast
// on (keys_board.png), and on a button of the pause popup after P and Tab (keys_pause.png).
TEST(KeyboardPlayScreens, FocusOutlineAndContrast) {
  MenuRigOptions o = MenuRigOptions::Drawing();
  o.dt = 1.0 / 30;
  MenuRig rig(o);
  Config::SetFreeTileHighlight(true);
  Config::SetHighContrast(true);
  StartLevel(rig, 200);
  Press(rig, Key::Right);
  Press(rig, Key::Right);
  ASSERT_NE(Keys()->Focused(), nullptr);
  rig.Shot("keys_board.png");
  Press(rig, Key::P, 30);
  EXPECT_EQ(Config::gameState, State::PAUSE);
  Press(rig, Key::Tab);
  Press(rig, Key::Tab, 30);
  EXPECT_NE(FocusedButton(rig.world), nullptr);
  rig.Shot("keys_pause.png");
}

}  // namespace
}  // namespace brightvale::test
