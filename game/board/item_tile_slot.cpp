#include "game/board/item_tile_slot.h"

#include "engine/core/tweens.h"
#include "engine/core/world.h"
#include "game/board/item_tile.h"

namespace brightvale {

bv::Vec3 ItemTileSlot::PlacePosition(int i) {
  return {ItemTile::TILE_SIZE * static_cast<float>(i - 3), 0, 0};
}

void ItemTileSlot::SetItemSlot_Match3() {
  if (!itemTile) {
    ItemTileSlot_Match3_CallBack();
    return;
  }
  auto token = lifeToken();
  itemTile->SetItemTile_Match3([this, token] {
    if (!token.expired()) ItemTileSlot_Match3_CallBack();
  });
}

void ItemTileSlot::ItemTileSlot_Match3_CallBack() { world().destroy(object()); }

void ItemTileSlot::ResetPosSlot(int indexSlot) {
  bv::tw::kill(object());
  moveResetPosSlot_Sequence.kill();
  auto seq = bv::tw::sequence(object());
  seq.Append(bv::tw::moveLocal(object(), PlacePosition(indexSlot), 0.2).setEase(bv::Ease::OutQuad));
  moveResetPosSlot_Sequence = seq;
}

}  // namespace brightvale
