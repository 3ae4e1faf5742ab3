#pragma once
// Where the desktop window opens: inside the screen's usable area (without panels and
// task bars), its title bar on screen, at the last size and place the player left it
// when that still fits, else at the 9:16 design size scaled down to fit, centred. The last
// geometry is a small JSON file in the data folder ({"x":..,"y":..,"width":..,"height":..});
// a missing file is the first run, a bad one logs a line and is ignored.
//
// The arithmetic needs no display, so it is tested on its own; the window code only asks
// the display for its usable area and reads the window back on close.

#include <filesystem>
#include <optional>

#include "engine/base/math.h"

namespace bv {

struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};

// Room above the client area for the title bar, and a small margin elsewhere.
inline constexpr int kTitleBarRoom = 32;
inline constexpr int kScreenMargin = 8;
inline constexpr int kMinWindowSide = 200;

WindowRect FitWindow(const std::optional<WindowRect>& saved, const WindowRect& usable, Vec2 designSize);

std::optional<WindowRect> LoadWindowGeometry(const std::filesystem::path& file);
bool SaveWindowGeometry(const std::filesystem::path& file, const WindowRect& r);

}  // namespace bv
