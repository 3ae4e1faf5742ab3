#pragma once
// Cover detection of one tile: counts the overlapping trigger areas of tiles on higher
// floors. A tile with any such overlap is covered (no taps, shadow shown); 0.1 s after
// its last one leaves, it becomes tappable again.

#include "engine/core/component.h"
#include "engine/physics/area2d.h"

namespace brightvale {

class ItemTile;

class ItemTileCheckCollision : public bv::Behaviour<ItemTileCheckCollision>, public bv::TriggerListener {
 public:
  static constexpr const char* kTag = "TileCheckCollision";

  ItemTile* itemTile = nullptr;
  int countCollision = 0;

  void remapReferences(const bv::CloneMap& map) override { itemTile = map.remap(itemTile); }
  void OnTriggerEnter(const bv::TriggerContact& contact) override;
  void OnTriggerExit(const bv::TriggerContact& contact) override;

 protected:
  void OnEnable() override;

 private:
  // The other side's tile when it is one that counts (a tagged area of another tile).
  ItemTile* OtherTile(const bv::TriggerContact& contact) const;
  bool OwnerOnFloor() const;
};

}  // namespace brightvale
