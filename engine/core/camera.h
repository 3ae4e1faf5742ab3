#pragma once
// Orthographic camera: a world-space centre and the half height of the view in world
// units, over a viewport in screen pixels (origin top-left, y down).

#include "engine/base/math.h"

namespace bv {

struct Viewport {
  float x = 0, y = 0, width = 540, height = 960;
};

struct Camera {
  Vec2 center{0, 0};
  float halfHeight = 9.6f;  // world units from the centre to the top edge (1920 px at 100 px/unit)
  Viewport viewport{};

  float pixelsPerUnit() const { return viewport.height / (2.0f * halfHeight); }
  float halfWidth() const { return halfHeight * viewport.width / viewport.height; }

  Vec2 screenToWorld(Vec2 screen) const {
    const float ppu = pixelsPerUnit();
    return {center.x + (screen.x - viewport.x - viewport.width * 0.5f) / ppu,
            center.y - (screen.y - viewport.y - viewport.height * 0.5f) / ppu};
  }
  Vec2 worldToScreen(Vec2 world) const {
    const float ppu = pixelsPerUnit();
    return {viewport.x + viewport.width * 0.5f + (world.x - center.x) * ppu,
            viewport.y + viewport.height * 0.5f - (world.y - center.y) * ppu};
  }
};

// The largest rectangle of the given width:height aspect centred in the screen; the rest
// are bars. The game is portrait 9:16 whatever the window's shape.
inline Viewport letterbox(Vec2 screen, float aspect = 9.0f / 16.0f) {
  Viewport v{0, 0, screen.x, screen.y};
  if (screen.x <= 0 || screen.y <= 0) return v;
  if (screen.x / screen.y > aspect) {
    v.width = screen.y * aspect;
    v.x = (screen.x - v.width) * 0.5f;
  } else {
    v.height = screen.x / aspect;
    v.y = (screen.y - v.height) * 0.5f;
  }
  return v;
}

}  // namespace bv
