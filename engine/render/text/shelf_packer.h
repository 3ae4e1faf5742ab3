#pragma once
// Rectangles into one fixed-size page, shelf by shelf: a glyph goes on the shelf that
// wastes the least height, or on a new shelf below the last one. Glyphs of one font
// have similar heights, so shelves stay full. `padding` pixels stay clear between
// cells and along the page edges so filtering never picks up a neighbour.

#include <optional>
#include <vector>

namespace bv {

struct PackedCell {
  int x = 0, y = 0;
};

class ShelfPacker {
 public:
  ShelfPacker(int width, int height, int padding);

  // Top-left of a w x h cell, or nothing when the page has no room left for it.
  std::optional<PackedCell> insert(int w, int h);
  bool fits(int w, int h) const;  // on an empty page
  void reset();

 private:
  struct Shelf {
    int y, height, used;
  };
  int width_, height_, padding_;
  int nextY_;
  std::vector<Shelf> shelves_;
};

}  // namespace bv
