#pragma once
// Whether every covered tile of a layout shows part of its face where the board draws it.
//
// Floors are drawn StackLook steps apart (each floor one step lower-right than the floor
// above), so a higher tile is drawn shifted up-left against a lower one by one step per
// floor between them. A tile's drawn face is the tile prefab's face square (the cell
// scaled by the prefab's 0.95). A covered tile counts as visible when the faces drawn over
// it leave an uncovered strip at least kMinVisible thick and kMinStripLength long; a
// visible tile only shows more as tiles leave, so the full layout decides for the level.

#include <span>
#include <vector>

#include "game/board/model/layout.h"
#include "game/board/model/stack_look.h"

namespace brightvale::model {

struct StackVisibility {
  // Drawn face of a tile, world units (the tile prefab's kTileVisualScale of a cell).
  static constexpr float kFace = Layout::kTileSize * 0.95f;
  // Shortest stretch of a visible strip: a nub in a corner does not read as a tile.
  static constexpr float kMinStripLength = 3 * StackLook::kMinVisible;
};

struct FaceRect {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The drawn face of a tile resting at (x, y) on `floor`, in the frame of floor 0's picture.
FaceRect DrawnFace(float x, float y, int floor);

// Whether `face` keeps a visible strip (see above) with the faces `over` drawn on top.
bool ShowsStrip(const FaceRect& face, std::span<const FaceRect> over);

// The covered tiles of `layout` that show no visible strip, in tile order.
std::vector<int> HiddenTiles(const Layout& layout);

}  // namespace brightvale::model
