#include "game/prototype/tile.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "game/prototype/level_controller.h"

namespace brightvale::prototype {

void Tile::Start() {
  wired_ = true;
  const bv::Vec3 p = transform().localPosition();
  x = p.x;
  y = p.y;
  isActive = true;
}

void Tile::OnClicked() {
  if (!wired_ || !isClickable || !isActive) return;
  bv::Object* floor = object().parent();
  bv::Object* root = floor ? floor->parent() : nullptr;
  if (auto* board = root ? root->getComponent<LevelController>() : nullptr) board->PutTileToBar(*this);
}

void Tile::SetClickAble(bool b) {
  isClickable = b;
  if (shadow) shadow->setActive(!b);
}

void Tile::SetLayer(const std::string& layer, bv::Vec2 p) {
  // Half-cell steps: a row below draws over the row above, a column right over the left.
  const int order =
      4 * (static_cast<int>(std::lround(p.x / 75)) - 40 * static_cast<int>(std::lround(p.y / 75)));
  std::vector<bv::SpriteRenderer*> parts;
  object().getComponentsInChildren(parts, true);
  for (size_t i = 0; i < parts.size(); ++i) {
    parts[i]->setSortingLayer(layer);
    parts[i]->setSortingOrder(order + static_cast<int>(i));
  }
}

void Tile::MoveTo(bv::Vec3 target, double duration, LevelController* board) {
  stopCoroutine(move_);
  move_ = startCoroutine(Move(target, duration, board));
}

bv::Routine Tile::Move(bv::Vec3 target, double duration, LevelController* board) {
  const auto boardAlive = board ? board->lifeToken() : std::weak_ptr<const void>{};
  double elapsed = 0;
  bool first = true;
  while (elapsed < duration) {
    if (first) {
      transform().setLocalPosition((transform().localPosition() + target) * 0.5f);
      first = false;
    } else {
      transform().setLocalPosition(target);
      if (board && !boardAlive.expired()) board->CheckClicked();
    }
    co_await bv::NextFrame{};
    elapsed += world().clock().deltaTime();
  }
}

}  // namespace brightvale::prototype
