#pragma once
// Keyboard focus over buttons, for menus and popups: Tab moves the focus to the next
// shown, interactable button of the screen on top (reading order, and round), the arrows
// to the nearest one in their direction (on a control holding a slider, left and right
// move the slider by a tenth), Enter or Space presses the focused button through
// its own click (guards, sound and animation as for a tap). The focus is drawn as a ring
// over its button and is dropped when the button hides, turns non-interactable or its
// screen is no longer on top. Without a focus Enter is left to the key shortcuts (a
// popup's main button). Keys the play screen's keyboard play takes never arrive here.

#include <vector>

#include "engine/base/math.h"

namespace bv {
class World;
}

namespace brightvale {

class BBUIButton;

// Of `candidates`, the index of the nearest one lying in `dir` (a unit axis) from `from`,
// favouring those straight ahead; -1 when none lies that way. Shared by buttons and tiles.
int NearestInDirection(bv::Vec2 from, bv::Vec2 dir, const std::vector<bv::Vec2>& candidates);

// Adds the focus handler to the world's key input (once per world).
void InstallKeyFocus(bv::World& world);
// The button holding the focus now, or null.
BBUIButton* FocusedButton(bv::World& world);
// Drops the buttons' focus (another part of the screen takes the keys).
void ClearKeyFocus(bv::World& world);

}  // namespace brightvale
