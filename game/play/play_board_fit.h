#pragma once
// Fits the level's board into the play screen's board area at every window shape.
//
// The board is drawn in the world, the screen on the canvas; both are fitted to the window
// (the camera keeps the design width on tall windows and its height on wide ones, the
// canvas matches the same axis), so one canvas unit stays 0.01 world units and a rect of
// the screen maps onto a world rectangle through the canvas and the camera.
//
// Fit: the tiles' resting cells (from the board's tile records once it has dealt, from its
// floor maps before) give the board's extent in the level's own space, padded by half a
// tile; the level root is scaled by min(maxScale, area / extent) and centred in the board
// area. The slot bar is a child of the level, so every refit also puts it back on its anchor.
// It refits whenever the camera's view or the number of tile records changes.

#include <optional>

#include "engine/core/component.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_ref.h"
#include "game/ui/object_link.h"

namespace brightvale {

class GameLevelManager;

// Where a UI element lies in the world (nullopt off any canvas).
std::optional<bv::ui::Rect> UiRectInWorld(const bv::ui::RectTransform& rect);
std::optional<bv::Vec3> UiPointInWorld(const bv::Object& element);

// The board's extent in its level root's space (empty when it has no cells).
bv::ui::Rect BoardExtent(const GameLevelManager& board);

class PlayBoardFit : public bv::Behaviour<PlayBoardFit> {
 public:
  bv::ui::Ref<bv::ui::RectTransform> boardArea;  // where the floors go
  ObjectLink slotAnchor;
  float maxScale = 1.0f;

  // Fits GameLevelManager::instance now.
  void Fit();
  float fittedScale() const { return scale_; }

 protected:
  void LateUpdate() override;

 private:
  struct Key {
    float w = 0, h = 0, halfHeight = 0;
    size_t tiles = 0;
    const void* board = nullptr;
    bool operator==(const Key&) const = default;
  };
  Key CurrentKey() const;
  Key fitted_{};
  float scale_ = 1;
};

}  // namespace brightvale
