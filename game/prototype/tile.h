#pragma once
// Tile: one picture tile of the prototype board (and, without pictures, a layout's
// placeholder). It remembers where it started on its floor, answers taps while it is
// clickable and on the board, and moves the prototype's way: halfway at once, then onto
// the target, asking the board who is covered every frame of the move.

#include <string>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/physics/area2d.h"

namespace brightvale::prototype {

class LevelController;

class Tile : public bv::Behaviour<Tile>, public bv::TapListener {
 public:
  bv::Object* shadow = nullptr;  // shown while the tile cannot be tapped
  bool isClickable = false;
  bool isActive = true;  // false while the tile is in the bar
  float x = 0, y = 0;    // local position when it started
  int tileType = 0;

  void OnClicked();
  void SetClickAble(bool b);
  // Moves to `target` (local) over `duration` seconds; `board` is asked to re-check
  // covers every frame after the first.
  void MoveTo(bv::Vec3 target, double duration, LevelController* board);
  // Draws on `layer`, ordered by where it rests (`at`, local) so that lower rows lie
  // over the row above.
  void SetLayer(const std::string& layer, bv::Vec2 at);

  void remapReferences(const bv::CloneMap& map) override { shadow = map.remap(shadow); }

 protected:
  void Start() override;
  void OnTapClick(const bv::PointerInfo&) override { OnClicked(); }

 private:
  bv::Routine Move(bv::Vec3 target, double duration, LevelController* board);
  bv::RoutineHandle move_;
  bool wired_ = false;  // the click is answered from the first frame on
};

}  // namespace brightvale::prototype
