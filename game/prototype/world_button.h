#pragma once
// WorldButton: a button that lives among the board's sprites (the level asset's undo
// button) rather than on a canvas. A click released over its tap area plays the click
// sound and a short punch, then raises onClick.

#include "engine/core/component.h"
#include "engine/physics/area2d.h"
#include "engine/ui/ui_event.h"

namespace brightvale::prototype {

class WorldButton : public bv::Behaviour<WorldButton>, public bv::TapListener {
 public:
  bv::ui::Event<> onClick;

  WorldButton() = default;
  // Handlers belong to the scene that added them, never to a copy.
  WorldButton(const WorldButton& o) : Behaviour(o) {}

 protected:
  void OnTapClick(const bv::PointerInfo&) override;
};

}  // namespace brightvale::prototype
