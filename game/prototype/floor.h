#pragma once
// Floor: one layer of the prototype board. It lists the tiles lying directly on it and
// slides in from a side when the level starts (x goes from +-720 to 0 at 5 x the frame
// time per frame, so a slide of duration 1 takes 0.2 s).

#include <vector>

#include "engine/core/component.h"

namespace brightvale::prototype {

class Tile;

class Floor : public bv::Behaviour<Floor> {
 public:
  std::vector<Tile*> tiles;

  // Rebuilds `tiles` from the direct children carrying a Tile, each made clickable.
  void SetTiles();
  int GetTilesCount() const { return static_cast<int>(tiles.size()); }
  void MoveLeft(double duration);   // in from the right
  void MoveRight(double duration);  // in from the left

  void remapReferences(const bv::CloneMap&) override { tiles.clear(); }

 private:
  bv::Routine SlideLeft(double duration);
  bv::Routine SlideRight(double duration);
  void SetX(float x);
  bv::RoutineHandle slide_;
};

}  // namespace brightvale::prototype
