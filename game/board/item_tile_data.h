#pragma once
// One tile to create: its floor, cell, dealt kind and cell number in reading order.

#include "game/board/item_tile.h"

namespace brightvale {

struct ItemTileData {
  int floorIndex = 0;
  Vector2Int posTile{};
  const ItemData* itemData = nullptr;
  int indexOnMap = 0;

  ItemTileData() = default;
  ItemTileData(int floorIndex_, int indexOnMap_, Vector2Int posTile_)
      : floorIndex(floorIndex_), posTile(posTile_), indexOnMap(indexOnMap_) {}
};

}  // namespace brightvale
