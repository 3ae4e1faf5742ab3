#include "game/play/play_board_fit.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "game/board/game_level_manager.h"
#include "game/board/model/stack_look.h"
#include "game/ui/screen_fitting.h"

namespace brightvale {

namespace {

// Half a tile of room around the outermost cells: faces, bevels and shadows.
constexpr float kPad = ItemTile::TILE_SIZE * 0.5f;

// While the screen is fitted to the whole window, the platform letterboxes the view anew
// at the start of each frame and the fitting widens it again before input; measuring in
// between must see the widened view the screen was laid out for.
class WholeWindowView {
 public:
  explicit WholeWindowView(bv::World& w) : cam_(w.camera()), saved_(w.camera().viewport) {
    if (const auto* fit = w.findSystem<ScreenFit>(); fit && fit->active()) {
      const bv::Vec2 s = ScreenFit::ScreenSize(w);
      cam_.viewport = {0, 0, s.x, s.y};
    }
  }
  ~WholeWindowView() { cam_.viewport = saved_; }
  WholeWindowView(const WholeWindowView&) = delete;
  WholeWindowView& operator=(const WholeWindowView&) = delete;

 private:
  bv::Camera& cam_;
  bv::Viewport saved_;
};

bv::ui::Canvas* LaidOutCanvas(const bv::Object& o) {
  bv::ui::Canvas* canvas = bv::ui::canvasOf(o);
  if (!canvas || !o.world()) return nullptr;
  // The canvas lays out before drawing; a fit may come earlier in the frame.
  if (auto* root = canvas->getComponent<bv::ui::RectTransform>()) root->refresh();
  return canvas;
}

}  // namespace

std::optional<bv::ui::Rect> UiRectInWorld(const bv::ui::RectTransform& rect) {
  if (!rect.object().world()) return std::nullopt;
  WholeWindowView view(rect.world());
  bv::ui::Canvas* canvas = LaidOutCanvas(rect.object());
  if (!canvas) return std::nullopt;
  const bv::ui::Rect screen = canvas->canvasToScreenRect(rect.worldBounds());
  const bv::Camera& cam = rect.world().camera();
  const bv::Vec2 a = cam.screenToWorld({screen.xMin(), screen.yMin()});
  const bv::Vec2 b = cam.screenToWorld({screen.xMax(), screen.yMax()});
  return bv::ui::Rect::fromMinMax({std::min(a.x, b.x), std::min(a.y, b.y)},
                                  {std::max(a.x, b.x), std::max(a.y, b.y)});
}

std::optional<bv::Vec3> UiPointInWorld(const bv::Object& element) {
  if (!element.world()) return std::nullopt;
  WholeWindowView view(*element.world());
  bv::ui::Canvas* canvas = LaidOutCanvas(element);
  if (!canvas) return std::nullopt;
  const bv::Vec3 p = element.transform().position();
  const bv::Vec2 w = element.world()->camera().screenToWorld(canvas->canvasToScreen({p.x, p.y}));
  return bv::Vec3{w.x, w.y, 0};
}

bv::ui::Rect BoardExtent(const GameLevelManager& board) {
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  const int top = static_cast<int>(board.listFloors.size()) - 1;
  auto add = [&](size_t floor, int x, int y) {
    if (floor >= board.listFloors.size() || !board.listFloors[floor]) return;
    const bv::Vec3 off = board.listFloors[floor]->transform().localPosition();
    const float cx = off.x + static_cast<float>(x) * ItemTile::TILE_SIZE;
    const float cy = off.y + static_cast<float>(y) * ItemTile::TILE_SIZE;
    // Lower floors are drawn stepped out from under the upper ones: fit the pictures.
    const auto shift = model::StackLook::ShiftOf(static_cast<int>(floor), top);
    minX = std::min(minX, std::min(cx, cx + shift.x) - kPad);
    maxX = std::max(maxX, std::max(cx, cx + shift.x) + kPad);
    minY = std::min(minY, std::min(cy, cy + shift.y) - kPad);
    maxY = std::max(maxY, std::max(cy, cy + shift.y) + kPad);
  };
  if (!board.listItemTileDatas.empty()) {
    // Dealt: every tile, the first tutorial's extra ones included.
    for (const ItemTileData& t : board.listItemTileDatas)
      if (t.floorIndex >= 0) add(static_cast<size_t>(t.floorIndex), t.posTile.x, t.posTile.y);
  } else {
    for (size_t f = 0; f < board.listTileMaps.size(); ++f) {
      const bv::GridMap* map = board.listTileMaps[f];
      if (!map) continue;
      const bv::CellBounds b = map->cellBounds();
      for (int y = b.yMin; y < b.yMax; ++y)
        for (int x = b.xMin; x < b.xMax; ++x)
          if (map->hasTile(x, y)) add(f, x, y);
    }
  }
  if (minX > maxX) return {};
  return bv::ui::Rect::fromMinMax({minX, minY}, {maxX, maxY});
}

PlayBoardFit::Key PlayBoardFit::CurrentKey() const {
  WholeWindowView view(world());
  const bv::Camera& cam = world().camera();
  const GameLevelManager* board = GameLevelManager::instance;
  return {cam.viewport.width, cam.viewport.height, cam.halfHeight,
          board ? board->listItemTileDatas.size() : 0, board};
}

void PlayBoardFit::Fit() {
  fitted_ = CurrentKey();
  GameLevelManager* board = GameLevelManager::instance;
  if (!board || !boardArea) return;
  const auto area = UiRectInWorld(*boardArea.get());
  const bv::ui::Rect extent = BoardExtent(*board);
  if (!area || area->empty() || extent.empty()) return;
  scale_ = std::min({maxScale, area->width / extent.width, area->height / extent.height});
  bv::Transform& root = board->transform();
  root.setLocalScale({scale_, scale_, 1});
  const bv::Vec2 c = area->center(), e = extent.center();
  root.setPosition({c.x - e.x * scale_, c.y - e.y * scale_, 0});
  if (slotAnchor)
    if (auto p = UiPointInWorld(*slotAnchor.get())) board->InitSlotPosition(*p);
}

void PlayBoardFit::LateUpdate() {
  if (!(CurrentKey() == fitted_)) Fit();
}

}  // namespace brightvale
