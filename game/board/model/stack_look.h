#pragma once
// How the floors of a board are drawn apart so that a covered tile always shows an edge.
// Drawing only: the cover rule, the cover triggers and the tiles' resting positions stay
// where the board puts them; the picture of floor f is shifted by (f - top) steps, i.e. every
// floor lies one step lower-right than the floor above it, and the top floor is drawn in place.
//
// The level generator and the level checks use the same numbers to prove that every tile of
// a shipped level shows at least kMinVisible of its face (a strip along an edge) while it is
// covered.

namespace brightvale::model {

struct StackLook {
  // Drawn shift of one floor relative to the floor above it, world units (y up).
  static constexpr float kStepX = 0.07f;
  static constexpr float kStepY = -0.11f;
  // Narrowest strip of a covered tile's face that counts as visible, world units
  // (about 8 px at the 1080 x 1920 reference on the largest board).
  static constexpr float kMinVisible = 0.10f;
};

}  // namespace brightvale::model
