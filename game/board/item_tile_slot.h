#pragma once
// One occupied place of the slot bar; its tile is its child, so destroying the slot
// destroys the tile.

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace brightvale {

class ItemTile;

class ItemTileSlot : public bv::Behaviour<ItemTileSlot> {
 public:
  ItemTile* itemTile = nullptr;
  bv::Sequence moveResetPosSlot_Sequence;

  void SetItemTile(ItemTile* tile) { itemTile = tile; }
  void SetItemSlot_Match3();
  void ItemTileSlot_Match3_CallBack();
  void ResetPosSlot(int indexSlot);

  // Local position of place i in the bar.
  static bv::Vec3 PlacePosition(int indexSlot);
};

}  // namespace brightvale
