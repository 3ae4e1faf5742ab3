#include "game/prototype/floor.h"

#include "engine/core/world.h"
#include "game/prototype/prototype_layout.h"
#include "game/prototype/tile.h"

namespace brightvale::prototype {

void Floor::SetTiles() {
  tiles.clear();
  for (const auto& child : object().children()) {
    if (child->isDestroying()) continue;
    if (auto* t = child->getComponent<Tile>()) {
      t->SetClickAble(true);
      tiles.push_back(t);
    }
  }
}

void Floor::SetX(float x) {
  bv::Vec3 p = transform().localPosition();
  p.x = x;
  transform().setLocalPosition(p);
}

void Floor::MoveLeft(double duration) {
  stopCoroutine(slide_);
  slide_ = startCoroutine(SlideLeft(duration));
}

void Floor::MoveRight(double duration) {
  stopCoroutine(slide_);
  slide_ = startCoroutine(SlideRight(duration));
}

bv::Routine Floor::SlideLeft(double duration) {
  SetX(kSlideDistance);
  double t = duration;
  for (;;) {
    co_await bv::NextFrame{};
    t -= 5 * world().clock().deltaTime();
    if (t <= 0) break;
    SetX(kSlideDistance * static_cast<float>(t));
  }
  SetX(0);
}

bv::Routine Floor::SlideRight(double duration) {
  SetX(-kSlideDistance);
  double t = 0;
  for (;;) {
    co_await bv::NextFrame{};
    t += 5 * world().clock().deltaTime();
    if (t >= duration) break;
    SetX(kSlideDistance * static_cast<float>(t) - kSlideDistance);
  }
  SetX(0);
}

}  // namespace brightvale::prototype
