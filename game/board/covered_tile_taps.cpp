#include "game/board/covered_tile_taps.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "game/board/board_prefabs.h"
#include "game/board/game_level_manager.h"
#include "game/board/item_tile.h"

namespace brightvale {

void CoveredTileTaps::OnEnable() { world().system<bv::InputSystem>().addWorldRaycaster(this); }

void CoveredTileTaps::OnDisable() {
  if (auto* in = world().findSystem<bv::InputSystem>()) in->removeRaycaster(this);
}

ItemTile* CoveredTileTaps::CoveredTileAt(bv::Vec2 p) const {
  if (!board) return nullptr;
  ItemTile* best = nullptr;
  int bestFloor = -1, bestOrder = 0;
  for (ItemTile* t : board->TilesOnBoard()) {
    if (t->itemTileState != Config::ITEMTILE_STATE::FLOOR || t->GetTouch_Avaiable()) continue;
    const bv::Vec3 c = t->DrawnPosition();
    const bv::Vec3 s = t->transform().lossyScale();
    const float half = ItemTile::TILE_SIZE * kTileVisualScale / 2;
    if (std::abs(p.x - c.x) > half * std::abs(s.x) || std::abs(p.y - c.y) > half * std::abs(s.y)) continue;
    // Drawn order: higher floors above lower ones, then further down and right above.
    const int order = t->posTile.x - 20 * t->posTile.y;
    if (t->floorIndex > bestFloor || (t->floorIndex == bestFloor && order > bestOrder)) {
      best = t;
      bestFloor = t->floorIndex;
      bestOrder = order;
    }
  }
  return best;
}

bv::PointerHandler* CoveredTileTaps::raycast(bv::Vec2, bv::Vec2 world) {
  if (!isActiveAndEnabled() || Config::gameState != Config::GAME_STATE::PLAYING) return nullptr;
  return CoveredTileAt(world) ? this : nullptr;
}

void CoveredTileTaps::OnPointerDown(const bv::PointerInfo& info) {
  pressed_ = CoveredTileAt(info.world);
  pressedAlive_ = pressed_ ? pressed_->lifeToken() : std::weak_ptr<const void>{};
}

void CoveredTileTaps::OnPointerClick(const bv::PointerInfo& info) {
  ItemTile* t = pressedAlive_.expired() ? nullptr : pressed_;
  pressed_ = nullptr;
  if (t && t == CoveredTileAt(info.world)) t->SetTouch_Refused();
}

}  // namespace brightvale
