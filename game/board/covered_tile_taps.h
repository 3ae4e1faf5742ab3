#pragma once
// Answers a tap on a tile that cannot be taken because tiles above cover it: the tile the
// player sees at that point wobbles and a soft sound plays. Covered tiles have no tap
// area (that is the cover rule), so this asks after the world's tap areas: a point no
// free tile took is matched against the drawn pictures of the covered tiles, topmost first.

#include <memory>

#include "engine/core/component.h"
#include "engine/input/pointer.h"

namespace brightvale {

class GameLevelManager;
class ItemTile;

class CoveredTileTaps : public bv::Behaviour<CoveredTileTaps>,
                        public bv::PointerRaycaster,
                        public bv::PointerHandler {
 public:
  GameLevelManager* board = nullptr;

  // The covered tile drawn topmost at the world point, if any.
  ItemTile* CoveredTileAt(bv::Vec2 world) const;

  bv::PointerHandler* raycast(bv::Vec2 screen, bv::Vec2 world) override;
  std::weak_ptr<const void> handlerToken() const override { return lifeToken(); }
  void OnPointerDown(const bv::PointerInfo& info) override;
  void OnPointerClick(const bv::PointerInfo& info) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  ItemTile* pressed_ = nullptr;
  std::weak_ptr<const void> pressedAlive_;
};

}  // namespace brightvale
