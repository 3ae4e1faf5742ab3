// The window's opening place and its keeping, apart from the event and frame code.

#include <SDL.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/platform/window_geometry.h"

namespace bv {

namespace {

// The usable area (no panels) of the display holding `x, y`, else of the first display.
WindowRect usableAround(int x, int y) {
  const int n = std::max(1, SDL_GetNumVideoDisplays());
  int display = 0;
  for (int i = 0; i < n; ++i) {
    SDL_Rect b{};
    if (SDL_GetDisplayBounds(i, &b) == 0 && x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h)
      display = i;
  }
  SDL_Rect u{};
  if (SDL_GetDisplayUsableBounds(display, &u) != 0 && SDL_GetDisplayBounds(display, &u) != 0)
    return {0, 0, 1280, 720};
  return {u.x, u.y, u.w, u.h};
}

}  // namespace

WindowRect SdlPlatform::placeWindow(const WindowOptions& o) {
  const std::optional<WindowRect> saved = LoadWindowGeometry(o.geometryFile);
  const WindowRect usable = saved ? usableAround(saved->x + saved->width / 2, saved->y) : usableAround(0, 0);
  return FitWindow(saved, usable, {static_cast<float>(o.width), static_cast<float>(o.height)});
}

void SdlPlatform::keepWindowGeometry() {
  if (!window_ || geometryFile_.empty()) return;
  // A full-screen window keeps the place it will come back to, not the screen's.
  if (SDL_GetWindowFlags(window_) &
      (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED))
    return;
  WindowRect r;
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.width, &r.height);
  SaveWindowGeometry(geometryFile_, r);
}

}  // namespace bv
