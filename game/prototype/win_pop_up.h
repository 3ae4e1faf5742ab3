#pragma once
// WinPopUp: the prototype's win popup. Its button's action (wired by the scene) is Next.

#include "engine/core/component.h"

namespace brightvale::prototype {

class WinPopUp : public bv::Behaviour<WinPopUp> {
 public:
  void Next();
};

}  // namespace brightvale::prototype
