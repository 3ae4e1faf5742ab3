#include "engine/render/redraw_gate.h"

namespace bv {

bool RedrawGate::needsDraw(const DrawList& list, const DrawList& last, uint64_t textureChanges, Vec2 output) {
  const bool draw = forced_ || textureChanges != textureChanges_ || output.x != output_.x ||
                    output.y != output_.y || !list.sameContent(last);
  forced_ = false;
  textureChanges_ = textureChanges;
  output_ = output;
  return draw;
}

}  // namespace bv
