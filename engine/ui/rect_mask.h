#pragma once
// Clips everything below its object to its rect: drawing gets a scissor rectangle and
// hit tests outside it miss. The rect is clipped on screen as an axis-aligned box, so
// a rotated mask clips to its bounds (scroll views never rotate).

#include "engine/core/component.h"

namespace bv::ui {

class RectMask : public Behaviour<RectMask> {
 public:
  RectMask() = default;
  RectMask(const RectMask&) = default;
};

}  // namespace bv::ui
