#pragma once
// How the floors of a board are drawn apart so that a covered tile always shows an edge.
// Drawing only: the cover rule, the cover triggers and the tiles' resting positions stay
// where the board puts them; the picture (and tap area) of floor f is shifted by
// (top - f) steps, i.e. every floor lies one step lower-right than the floor above it, and
// the top floor is drawn in place.
//
// The level generator and the level checks use the same numbers to prove that every tile of
// a shipped level shows at least kMinVisible of its face (a strip along an edge) while it is
// covered.
//
// Scale: the play screen fits the drawn board (shifts included) into its board area, 100 px
// per world unit at scale 1 on the 1080 x 1920 reference. The tallest boards (11 rows on 8
// floors) fit at scale 0.76: one step is 5.3 px across and 8.4 px down, kMinVisible 8.1 px.

namespace brightvale::model {

struct StackLook {
  // Drawn shift of one floor relative to the floor above it, world units (y up).
  static constexpr float kStepX = 0.07f;
  static constexpr float kStepY = -0.11f;
  // Narrowest strip of a covered tile's face that counts as visible, world units
  // (about 8 px at the 1080 x 1920 reference on the largest board).
  static constexpr float kMinVisible = 0.106f;

  struct Shift {
    float x = 0, y = 0;
  };
  // Where floor `floor` is drawn relative to its resting place on a board whose highest
  // floor is `top`.
  static constexpr Shift ShiftOf(int floor, int top) {
    const int below = top > floor ? top - floor : 0;
    return {kStepX * static_cast<float>(below), kStepY * static_cast<float>(below)};
  }
};

}  // namespace brightvale::model
