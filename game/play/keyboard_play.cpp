#include "game/play/keyboard_play.h"

#include <limits>
#include <vector>

#include "engine/core/world.h"
#include "game/board/game_level_manager.h"
#include "game/board/item_tile.h"
#include "game/config/config.h"
#include "game/play/game_play_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/key_focus.h"

namespace brightvale {

namespace {

bv::Vec2 At(const ItemTile& t) {
  const bv::Vec3 p = t.transform().position();
  return {p.x, p.y};
}

std::vector<ItemTile*> FreeTiles() {
  std::vector<ItemTile*> out;
  if (GameLevelManager* board = GameLevelManager::instance)
    for (ItemTile* t : board->TilesOnBoard())
      if (t && t->IsFree()) out.push_back(t);
  return out;
}

ItemTile* NearestTo(bv::Vec2 at, const std::vector<ItemTile*>& tiles) {
  ItemTile* best = nullptr;
  float bestD = std::numeric_limits<float>::max();
  for (ItemTile* t : tiles) {
    const bv::Vec2 p = At(*t);
    const float d = (p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y);
    if (d < bestD) {
      bestD = d;
      best = t;
    }
  }
  return best;
}

bool Press(const bv::ui::Ref<BBUIButton>& button) {
  BBUIButton* b = button.get();
  if (!b || !b->object().activeInHierarchy() || !b->isInteractable())
    return true;  // taken, as a tap would be
  b->OnPointerClick();
  return true;
}

bv::Vec2 BoardMiddle() {
  const auto tiles = FreeTiles();
  bv::Vec2 sum{};
  for (ItemTile* t : tiles) sum = {sum.x + At(*t).x, sum.y + At(*t).y};
  const float n = tiles.empty() ? 1.0f : static_cast<float>(tiles.size());
  return {sum.x / n, sum.y / n};
}

}  // namespace

ItemTile* KeyboardPlay::Focused() const { return focusToken_.expired() ? nullptr : focused_; }

void KeyboardPlay::Start() {
  if (!play) play = GamePlayManager::instance;
  handler_ = world().system<bv::KeyInput>().addHandler(
      kPriority, [this](const bv::KeyEvent& e) { return OnKey(e); }, lifeToken());
}

void KeyboardPlay::OnDestroy() {
  if (handler_ && object().world()) world().system<bv::KeyInput>().removeHandler(handler_);
  SetFocus(nullptr);
}

bool KeyboardPlay::OnKey(const bv::KeyEvent& e) {
  if (!e.down || Config::gameState != Config::GAME_STATE::PLAYING || !play) return false;
  using bv::Key;
  // Tab hands the keys to the buttons; the arrows take them back to the board.
  if (e.key == Key::Tab) {
    SetFocus(nullptr);
    return false;
  }
  const auto dir = bv::arrowDirection(e.key);
  if (dir) ClearKeyFocus(world());
  if ((e.key == Key::Space || e.key == Key::Enter) && FocusedButton(world())) return false;
  if (dir) return Move(*dir);
  switch (e.key) {
    case Key::Space:
    case Key::Enter: {
      if (e.repeat) return true;
      ItemTile* t = Focused();
      if (!t || !t->IsFree()) return Move({0, 0});
      t->SetTouchItemTile();
      return true;
    }
    case Key::U:
      return !e.repeat && Press(play->btnUndo);
    case Key::H:
      return !e.repeat && Press(play->btnSuggest);
    case Key::S:
      return !e.repeat && Press(play->btnShuffle);
    case Key::P:
      return !e.repeat && Press(play->btnPause);
    default:
      return false;
  }
}

bool KeyboardPlay::Move(bv::Vec2 dir) {
  const auto tiles = FreeTiles();
  if (tiles.empty()) return true;
  ItemTile* current = Focused();
  if (!current || !current->IsFree() || (dir.x == 0 && dir.y == 0)) {
    SetFocus(NearestTo(current ? lastAt_ : BoardMiddle(), tiles));
    return true;
  }
  std::vector<bv::Vec2> at;
  at.reserve(tiles.size());
  for (ItemTile* t : tiles) at.push_back(At(*t));
  const int i = NearestInDirection(At(*current), dir, at);
  if (i >= 0) SetFocus(tiles[static_cast<size_t>(i)]);
  return true;
}

void KeyboardPlay::SetFocus(ItemTile* tile) {
  if (ItemTile* old = Focused()) old->isFocused = false;
  focused_ = tile;
  focusToken_ = tile ? tile->lifeToken() : std::weak_ptr<const void>{};
  if (!tile) return;
  tile->isFocused = true;
  lastAt_ = At(*tile);
}

void KeyboardPlay::LateUpdate() {
  ItemTile* t = Focused();
  if (!t) return;
  if (t->IsFree()) {
    lastAt_ = At(*t);
    return;
  }
  // Taken or covered: the focus goes to the free tile nearest where it was.
  SetFocus(NearestTo(lastAt_, FreeTiles()));
}

}  // namespace brightvale
