// The board's side of the help items and the revive: undo, undo-all, shuffle, suggest.

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "game/board/board_player.h"
#include "game/board/game_level_manager.h"
#include "game/board/item_tile_slot.h"

namespace brightvale {

namespace {

Config::ITEM_TYPE KindOf(const ItemTile* t) { return t->itemData->itemType; }

}  // namespace

bool GameLevelManager::CheckUndoAvaiable() const { return !listCheckUndo_ItemTileSlots.empty(); }

void GameLevelManager::ReturnToBoard(ItemTileSlot* slot, bool now) {
  ItemTile* tile = slot->itemTile;
  if (tile && tile->floorIndex >= 0 && tile->floorIndex < FloorCount()) {
    tile->object().setParent(listFloors[static_cast<size_t>(tile->floorIndex)], true);
    if (now)
      tile->SetItemTile_Undo_Now();
    else
      tile->SetItemTile_Undo();
  }
  slot->itemTile = nullptr;
  std::erase(listCheckUndo_ItemTileSlots, slot);
  std::erase(listItemSlots, slot);
  world().destroy(slot->object());
}

void GameLevelManager::SetUndo() {
  if (listCheckUndo_ItemTileSlots.empty()) return;
  ReturnToBoard(listCheckUndo_ItemTileSlots.back(), false);
  SetListItemSlot_ResetPosition_Now();
}

void GameLevelManager::SetUndoAll() {
  while (!listCheckUndo_ItemTileSlots.empty()) ReturnToBoard(listCheckUndo_ItemTileSlots.back(), true);
}

void GameLevelManager::SetShuffle() {
  listShuffle_ItemTiles = TilesOnBoard();
  std::vector<ItemTile*> copy = listShuffle_ItemTiles;
  std::vector<const ItemData*> kinds;
  while (!copy.empty()) {
    const int k = world().random().range(0, static_cast<int>(copy.size()));
    kinds.push_back(copy[static_cast<size_t>(k)]->itemData);
    copy.erase(copy.begin() + k);
  }
  for (size_t i = 0; i < listShuffle_ItemTiles.size(); ++i)
    listShuffle_ItemTiles[i]->SetItemTile_Shuffle(kinds[i]);
}

void GameLevelManager::Split_ListSuggest_ItemTiles() {
  dicItemTiles.clear();
  dicItemTiles_ALL.clear();
  kindOrder_.clear();
  kindOrderTouchable_.clear();
  for (auto it = listSuggest_ItemTiles.rbegin(); it != listSuggest_ItemTiles.rend(); ++it) {
    ItemTile* t = *it;
    const auto kind = KindOf(t);
    if (!dicItemTiles_ALL.count(kind)) kindOrder_.push_back(kind);
    dicItemTiles_ALL[kind].push_back(t);
    if (t->GetTouch_Avaiable()) {
      if (!dicItemTiles.count(kind)) kindOrderTouchable_.push_back(kind);
      dicItemTiles[kind].push_back(t);
    }
  }
}

std::vector<ItemTile*> GameLevelManager::AI_Suggest() {
  const int B = static_cast<int>(listItemSlots.size());
  auto touchable = [this](Config::ITEM_TYPE k) -> const std::vector<ItemTile*>& {
    static const std::vector<ItemTile*> none;
    auto it = dicItemTiles.find(k);
    return it == dicItemTiles.end() ? none : it->second;
  };
  auto all = [this](Config::ITEM_TYPE k) -> const std::vector<ItemTile*>& {
    static const std::vector<ItemTile*> none;
    auto it = dicItemTiles_ALL.find(k);
    return it == dicItemTiles_ALL.end() ? none : it->second;
  };

  // 1. Complete from the bar with touchable tiles.
  if (B >= 1) {
    std::vector<Config::ITEM_TYPE> seen;
    for (ItemTileSlot* slot : listItemSlots) {
      if (!slot->itemTile) continue;
      const auto kind = KindOf(slot->itemTile);
      if (std::find(seen.begin(), seen.end(), kind) != seen.end()) break;
      seen.push_back(kind);
      const int count = CountItemTileSlot_Have_ItemData(slot->itemTile->itemData);
      const auto& free = touchable(kind);
      if (count == 2 && B <= 6 && !free.empty()) return {free[0]};
      if (count == 1 && B <= 5 && free.size() >= 2) return {free[0], free[1]};
    }
  }
  // 2. Start a new triple.
  if (B < 5) {
    for (auto kind : kindOrderTouchable_)
      if (touchable(kind).size() >= 3) return {touchable(kind)[0], touchable(kind)[1], touchable(kind)[2]};
    for (auto kind : kindOrder_)
      if (all(kind).size() >= 3) return {all(kind)[0], all(kind)[1], all(kind)[2]};
    return {};
  }
  // 3. Two places left: two tiles of a kind already in the bar.
  if (B == 5) {
    for (ItemTileSlot* slot : listItemSlots) {
      if (!slot->itemTile) continue;
      const auto& list = all(KindOf(slot->itemTile));
      if (list.size() >= 2) return {list[list.size() - 1], list[list.size() - 2]};
    }
    return {};
  }
  // 4. One place left: only a pair in the bar can still be saved.
  bv::log::debug("Tim 1 item mo cho xuong");
  std::vector<Config::ITEM_TYPE> seen;
  for (ItemTileSlot* slot : listItemSlots) {
    if (!slot->itemTile) continue;
    const auto kind = KindOf(slot->itemTile);
    if (std::find(seen.begin(), seen.end(), kind) != seen.end()) return {};
    seen.push_back(kind);
    if (CountItemTileSlot_Have_ItemData(slot->itemTile->itemData) == 2) {
      bv::log::debug("countItemData == 2");
      bv::log::debug("itemData:ITEM_", static_cast<int>(kind));
      const auto& list = all(kind);
      if (!list.empty()) return {list.back()};
    }
  }
  return {};
}

std::vector<ItemTile*> GameLevelManager::FindSuggestion() {
  listSuggest_ItemTiles = TilesOnBoard();
  bv::log::debug("listSuggest_ItemTiles:", listSuggest_ItemTiles.size());
  Split_ListSuggest_ItemTiles();
  std::vector<ItemTile*> found = AI_Suggest();
  bv::log::debug("listItemTileSuggests:", found.size());
  return found;
}

bool GameLevelManager::CheckSuggestAvaiable() { return !FindSuggestion().empty(); }

void GameLevelManager::SetSuggest() {
  std::vector<ItemTile*> found = FindSuggestion();
  if (found.empty()) return;
  if (BoardPlayer::instance) BoardPlayer::instance->SetSuggestSuccess();
  startCoroutine(SuggestRoutine(std::move(found)));
}

bv::Routine GameLevelManager::SuggestRoutine(std::vector<ItemTile*> tiles) {
  co_await bv::WaitSeconds{0.02};
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (i > 0) co_await bv::WaitSeconds{0.1};
    // The level may have ended between two tiles: nothing moves after a win or a loss.
    if (Config::gameState == Config::GAME_STATE::WIN || Config::gameState == Config::GAME_STATE::LOSE)
      co_return;
    ItemTile* t = tiles[i];
    // Re-read: the tile may have been tapped into the bar meanwhile.
    const auto onBoard = TilesOnBoard();
    if (std::find(onBoard.begin(), onBoard.end(), t) == onBoard.end()) continue;
    if (t->itemTileState != Config::ITEMTILE_STATE::FLOOR) continue;
    t->SetItemTileSuggest();
  }
}

void GameLevelManager::Revive() { startCoroutine(ReviveRoutine()); }

bv::Routine GameLevelManager::ReviveRoutine() {
  co_await bv::WaitSeconds{0.1};
  SetUndoAll();
  co_await bv::WaitSeconds{0.1};
  SetShuffle();
}

}  // namespace brightvale
