#pragma once
// The game's keys over the general key path: Escape presses the back or close control of
// whatever is on top (a popup's close, a confirm's Stay; in play, pause), Enter presses
// its main control (Next, OK, Collect, Stay; in the menu, Play). "On top" is what a tap at
// the screen's centre would land on (a popup's dimmer belongs to its popup); when that is
// the board or nothing, the screens are searched from the highest canvas down. A key only
// presses a shown, interactable button, through the button's own click, so its guards,
// sound and animation run as for a tap. F11 belongs to the window.

#include <vector>

namespace bv {
class Object;
class World;
}  // namespace bv

namespace brightvale {

// The screens a key should ask, the one on top first (see above).
std::vector<bv::Object*> ScreensOnTop(bv::World& w);

// Adds the handler to the world's key input (once per world).
void InstallKeyShortcuts(bv::World& world);

}  // namespace brightvale
