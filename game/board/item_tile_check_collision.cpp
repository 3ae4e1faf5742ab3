#include "game/board/item_tile_check_collision.h"

#include "engine/time/routine.h"
#include "game/board/item_tile.h"

namespace brightvale {

namespace {

bv::Routine UncoverAfter(ItemTileCheckCollision* self) {
  co_await bv::WaitSeconds{0.1};
  // Re-checked: a tile that landed on top during the wait keeps this one covered.
  if (self->countCollision > 0 || !self->itemTile) co_return;
  self->itemTile->SetTouch_Avaiable(true);
  self->itemTile->SetShadow_Avaiable(false);
}

}  // namespace

void ItemTileCheckCollision::OnEnable() {
  // Shown again (fly-in done, undo, revive): every overlap is reported afresh as a begin,
  // so a count kept from before the tile left the board would be stale.
  countCollision = 0;
}

bool ItemTileCheckCollision::OwnerOnFloor() const {
  return itemTile && itemTile->itemTileState == Config::ITEMTILE_STATE::FLOOR;
}

ItemTile* ItemTileCheckCollision::OtherTile(const bv::TriggerContact& c) const {
  if (c.otherTag != kTag || !c.other) return nullptr;
  auto* other = c.other->getComponent<ItemTileCheckCollision>();
  return other && other->itemTile != itemTile ? other->itemTile : nullptr;
}

void ItemTileCheckCollision::OnTriggerEnter(const bv::TriggerContact& c) {
  if (!OwnerOnFloor()) return;
  ItemTile* other = OtherTile(c);
  if (!other || other->floorIndex <= itemTile->floorIndex) return;
  ++countCollision;
  itemTile->SetTouch_Avaiable(false);
  itemTile->SetShadow_Avaiable(true);
}

void ItemTileCheckCollision::OnTriggerExit(const bv::TriggerContact& c) {
  if (!OwnerOnFloor() || c.otherTag != kTag) return;
  ItemTile* other = OtherTile(c);
  if (other && other->floorIndex > itemTile->floorIndex) --countCollision;
  if (countCollision <= 0) startCoroutine(UncoverAfter(this));
}

}  // namespace brightvale
