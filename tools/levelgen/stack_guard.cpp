#include "tools/levelgen/stack_guard.h"

#include <cmath>

namespace brightvale::levelgen {

namespace {

constexpr float kHalf = model::Layout::kTileSize / 2;
// Faces drawn on different floors stay apart beyond this many half cells.
constexpr int kReach = 3;

}  // namespace

StackGuard::StackGuard(int cols, int rows, int floors)
    : w_(2 * cols + 2 * kPad),
      h_(2 * rows + 2 * kPad),
      floors_(floors),
      occ_(static_cast<size_t>(w_ * h_ * floors), 0) {}

StackGuard::Spot StackGuard::spot(float x, float y) const {
  return {static_cast<int>(std::lround(2 * x)) + kPad, static_cast<int>(std::lround(2 * y)) + kPad};
}

bool StackGuard::at(int f, int hx, int hy) const {
  if (f < 0 || f >= floors_ || hx < 0 || hy < 0 || hx >= w_ || hy >= h_) return false;
  return occ_[static_cast<size_t>((f * h_ + hy) * w_ + hx)] != 0;
}

void StackGuard::place(int floor, float x, float y) {
  const Spot s = spot(x, y);
  if (floor >= 0 && floor < floors_ && s.hx >= 0 && s.hy >= 0 && s.hx < w_ && s.hy < h_)
    occ_[static_cast<size_t>((floor * h_ + s.hy) * w_ + s.hx)] = 1;
}

bool StackGuard::shows(int f, Spot s, int extraFloor, Spot extra) const {
  auto face = [](int g, int hx, int hy) {
    return model::DrawnFace(kHalf * static_cast<float>(hx), kHalf * static_cast<float>(hy), g);
  };
  const model::FaceRect me = face(f, s.hx, s.hy);
  std::vector<model::FaceRect> over;
  bool covered = false;
  auto add = [&](int g, int hx, int hy) {
    over.push_back(face(g, hx, hy));
    if (std::abs(hx - s.hx) <= 1 && std::abs(hy - s.hy) <= 1) covered = true;
  };
  for (int g = f + 1; g < floors_; ++g)
    for (int dy = -kReach; dy <= kReach; ++dy)
      for (int dx = -kReach; dx <= kReach; ++dx)
        if (at(g, s.hx + dx, s.hy + dy)) add(g, s.hx + dx, s.hy + dy);
  if (extraFloor > f) add(extraFloor, extra.hx, extra.hy);
  return !covered || model::ShowsStrip(me, over);
}

bool StackGuard::tryPlace(int floor, float x, float y) {
  const Spot s = spot(x, y);
  int tower = 1;  // this place and the tiles straight under it, floor by floor
  for (int g = floor - 1; g >= 0 && at(g, s.hx, s.hy); --g) ++tower;
  if (tower > kMaxTower) return false;
  const model::FaceRect mine =
      model::DrawnFace(kHalf * static_cast<float>(s.hx), kHalf * static_cast<float>(s.hy), floor);
  for (int g = 0; g < floor; ++g)
    for (int dy = -kReach; dy <= kReach; ++dy)
      for (int dx = -kReach; dx <= kReach; ++dx) {
        const int hx = s.hx + dx, hy = s.hy + dy;
        if (!at(g, hx, hy)) continue;
        const model::FaceRect below =
            model::DrawnFace(kHalf * static_cast<float>(hx), kHalf * static_cast<float>(hy), g);
        const bool drawnOver = mine.minX < below.maxX && below.minX < mine.maxX && mine.minY < below.maxY &&
                               below.minY < mine.maxY;
        if (drawnOver && !shows(g, {hx, hy}, floor, s)) return false;
      }
  place(floor, x, y);
  return true;
}

}  // namespace brightvale::levelgen
