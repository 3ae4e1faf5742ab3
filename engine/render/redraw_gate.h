#pragma once
// Whether a frame needs drawing at all. The draw list is the exact result of every
// transform, tween, text and sprite of the frame; with the same list, the same textures
// and the same output as the frame last drawn, drawing again would put the same picture
// on the screen, so the window keeps the one it has. Expose and resize ask for a redraw.

#include <cstdint>

#include "engine/base/math.h"
#include "engine/render/draw_list.h"

namespace bv {

class RedrawGate {
 public:
  // The next frame draws whatever it holds (window exposed or resized, a new device).
  void invalidate() { forced_ = true; }
  // True when `list` must be drawn; `last` is the list of the previous frame.
  bool needsDraw(const DrawList& list, const DrawList& last, uint64_t textureChanges, Vec2 output);

 private:
  bool forced_ = true;
  uint64_t textureChanges_ = 0;
  Vec2 output_{};
};

}  // namespace bv
