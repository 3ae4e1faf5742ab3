#include "engine/render/text/shelf_packer.h"

#include <algorithm>

namespace bv {

ShelfPacker::ShelfPacker(int width, int height, int padding)
    : width_(width), height_(height), padding_(std::max(0, padding)), nextY_(padding_) {}

void ShelfPacker::reset() {
  shelves_.clear();
  nextY_ = padding_;
}

bool ShelfPacker::fits(int w, int h) const {
  return w > 0 && h > 0 && w + 2 * padding_ <= width_ && h + 2 * padding_ <= height_;
}

std::optional<PackedCell> ShelfPacker::insert(int w, int h) {
  if (!fits(w, h)) return std::nullopt;
  Shelf* best = nullptr;
  for (Shelf& s : shelves_) {
    // A much taller shelf would waste most of its height on a small glyph; open a new one instead.
    if (h > s.height || h * 2 < s.height) continue;
    if (s.used + w + padding_ > width_) continue;
    if (!best || s.height < best->height) best = &s;
  }
  if (!best) {
    if (nextY_ + h + padding_ > height_) {
      // The page is full of shelves; a low glyph may still fit on any shelf with room.
      for (Shelf& s : shelves_)
        if (h <= s.height && s.used + w + padding_ <= width_ && (!best || s.height < best->height)) best = &s;
      if (!best) return std::nullopt;
    } else {
      shelves_.push_back({nextY_, h, padding_});
      nextY_ += h + padding_;
      best = &shelves_.back();
    }
  }
  const PackedCell cell{best->used, best->y};
  best->used += w + padding_;
  return cell;
}

}  // namespace bv
