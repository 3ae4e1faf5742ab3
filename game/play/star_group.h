#pragma once
// The star meter of the play screen. For now it counts the triples it is told about;
// draining, thresholds and the display come with the play scene.

#include "engine/core/component.h"

namespace brightvale {

class StarGroup : public bv::Behaviour<StarGroup> {
 public:
  void AddScore() { ++triples; }
  int triples = 0;
};

}  // namespace brightvale
