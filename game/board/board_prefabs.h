#pragma once
// The templates the board instantiates: a tile, a slot, the tutorial's pointing hand.
// Built in code from the atlas and registered as resources ("Prefab/ItemTile",
// "Prefab/ItemTileSlot", "HandGuide", "HandGuide2").

#include <memory>

#include "engine/core/world.h"

namespace brightvale {

// Tile face is 1.2 world units; pictures are drawn slightly smaller than a cell so that
// neighbouring tiles read as separate pieces.
inline constexpr float kTileVisualScale = 0.95f;

std::shared_ptr<bv::Object> MakeItemTileTemplate(bv::World& world);
std::shared_ptr<bv::Object> MakeItemTileSlotTemplate();
std::shared_ptr<bv::Object> MakeHandGuideTemplate(bv::World& world, const char* sprite);

// Registers the loaders above with the world's resources.
void RegisterBoardPrefabs(bv::World& world);

}  // namespace brightvale
