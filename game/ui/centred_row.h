#pragma once
// Keeps the shown children of a row centred: entries that come and go (a hidden shop, an
// offer wall without providers) never leave a gap or push the row off centre. Each child
// keeps its own width; `spacing` reference units between neighbours.

#include "engine/core/component.h"

namespace brightvale {

class CentredRow : public bv::Behaviour<CentredRow> {
 public:
  float spacing = 32;

  // Places the shown children now (it also runs every frame).
  void Arrange();

 protected:
  void LateUpdate() override { Arrange(); }
};

}  // namespace brightvale
