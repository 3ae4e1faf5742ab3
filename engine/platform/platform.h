#pragma once
// The narrow interface between the game loop and the machine: a windowed back end
// (SDL) and a headless one (no window, fixed clock, scripted input) implement it.

#include "engine/base/math.h"

namespace bv {

class World;

class Platform {
 public:
  virtual ~Platform() = default;
  // Feeds the machine's events (pointers, window) to the world; false once the
  // player closed the window or the machine asked us to quit.
  virtual bool pollEvents(World& world) = 0;
  // Real seconds since the previous frame (a constant in headless runs).
  virtual double frameDt() = 0;
  // Draws the frame and waits for the display when the back end has one.
  virtual void present(World& world) = 0;
  // Drawable size in pixels.
  virtual Vec2 screenSize() const = 0;
};

// Runs frames until the platform or the world asks to stop, or maxFrames have run
// (negative: no limit). Returns the number of frames run.
long long runLoop(World& world, Platform& platform, long long maxFrames);

}  // namespace bv
