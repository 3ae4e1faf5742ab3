#include "game/play/auto_player.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "game/board/game_level_manager.h"
#include "game/board/model/bot.h"
#include "game/play/board_snapshot.h"
#include "game/play/game_play_manager.h"
#include "game/play/star_group.h"
#include "game/ui/bb_ui_button.h"

namespace brightvale {

namespace {

// The scene needs a moment to build its board; longer without one is an error.
constexpr double kNoBoardAfter = 10;

bool Touchable(const ItemTile* t) {
  return t && t->GetTouch_Avaiable() && t->itemTileState == Config::ITEMTILE_STATE::FLOOR &&
         !t->object().isDestroying();
}

void PostTap(bv::World& w, bv::Vec2 screen) {
  auto& input = w.system<bv::InputSystem>();
  input.post({0, bv::PointerPhase::Down, screen, true});
  input.post({0, bv::PointerPhase::Up, screen, true});
}

}  // namespace

std::string AutoplayResult::Line() const {
  const std::string lv = " level=" + std::to_string(level);
  if (!ok) return "result: error" + lv + " " + error;
  if (won) return "result: win" + lv + " stars=" + std::to_string(stars);
  return "result: lose" + lv;
}

void AutoPlayer::Finish(const AutoplayResult& result) {
  finished_ = true;
  if (!result.ok) bv::log::error("Autoplay: ", result.error);
  if (onResult) onResult(result);
}

void AutoPlayer::Update() {
  if (finished_) return;
  const double now = world().clock().time();
  // The guards run on real time: game time stops while an advertisement shows.
  const double real = world().clock().unscaledTime();
  if (started_ < 0) started_ = real;
  GamePlayManager* play = GamePlayManager::instance;
  const int level = play ? play->level : 0;
  if (real - started_ > giveUpAfter) {
    Finish(
        {false, false, level, 0, "no result after " + std::to_string(static_cast<int>(giveUpAfter)) + " s"});
    return;
  }
  if (!play || !GameLevelManager::instance) {
    if (real - started_ > kNoBoardAfter) Finish({false, false, level, 0, "no board to play"});
    return;
  }
  if (Config::gameState == Config::GAME_STATE::WIN) {
    Finish({true, true, level, play->starGroup ? play->starGroup->currStar : 0, {}});
    return;
  }
  if (Config::gameState == Config::GAME_STATE::LOSE) {
    Finish({true, false, level, 0, {}});
    return;
  }
  if (Config::gameState != Config::GAME_STATE::PLAYING || now - lastTap_ < tapInterval - 1e-9) return;
  if (TapTutorial()) {
    lastTap_ = now;
    return;
  }
  if (ItemTile* tile = ChooseTile()) {
    TapWorld(*tile);
    lastTap_ = now;
  }
}

bool AutoPlayer::TapTutorial() {
  GamePlayManager& play = *GamePlayManager::instance;
  GameLevelManager& board = *GameLevelManager::instance;
  if (Config::CheckTutorial_1()) {
    for (ItemTile* t : board.listItemTile_Tutorials)
      if (Touchable(t)) {
        TapWorld(*t);
        return true;
      }
    return !board.listItemTile_Tutorials.empty();  // wait for them: nothing else is taken
  }
  BBUIButton* button = nullptr;
  if (Config::CheckTutorial_3() && Config::isShowTut3) button = play.btnSuggest.get();
  if (Config::CheckTutorial_4() && Config::isShowTut4) button = play.btnShuffle.get();
  if (!button) return false;
  if (button->Interactable() && button->object().activeInHierarchy()) TapButton(*button);
  return true;
}

ItemTile* AutoPlayer::ChooseTile() {
  GameLevelManager& board = *GameLevelManager::instance;
  const double now = world().clock().time();
  ItemTile* pick = nullptr;
  const BoardSnapshot snap = SnapshotOf(board);
  if (snap.state) pick = snap.Tile(model::ChooseTap(*snap.state).tile);
  if (pick && !Touchable(pick)) {
    // Its cover has just gone; the board lets it be tapped 0.1 s later.
    if (chosen_ != pick) {
      chosen_ = pick;
      chosenSince_ = now;
    }
    if (now - chosenSince_ < staleAfter) return nullptr;
    pick = nullptr;
  }
  if (!pick) {
    // The model and the board disagree (or the model cannot hold the board): any free tile,
    // one that completes a triple first.
    for (ItemTile* t : board.TilesOnBoard()) {
      if (!Touchable(t)) continue;
      if (!pick || board.CountItemTileSlot_Have_ItemData(t->itemData) == 2) pick = t;
      if (board.CountItemTileSlot_Have_ItemData(t->itemData) == 2) break;
    }
  }
  chosen_ = nullptr;
  if (pick) ++taps_;
  return pick;
}

AutoPlayer& InstallAutoplay(bv::World& world, std::function<void(const AutoplayResult&)> onResult) {
  bv::Object& o = world.createObject("AutoPlayer");
  auto& bot = o.addComponent<AutoPlayer>();
  bot.onResult = std::move(onResult);
  world.surviveLoads(o);
  return bot;
}

void AutoPlayer::TapWorld(const ItemTile& tile) {
  const bv::Vec3 p = tile.DrawnPosition();
  PostTap(world(), world().camera().worldToScreen({p.x, p.y}));
}

void AutoPlayer::TapButton(const BBUIButton& button) {
  const bv::ui::Canvas* canvas = bv::ui::canvasOf(button.object());
  if (!canvas) return;
  const bv::Vec3 p = button.transform().position();
  PostTap(world(), canvas->canvasToScreen({p.x, p.y}));
}

}  // namespace brightvale
