#pragma once
// Skyline packing of rectangles into a page of fixed width and open height. Tallest first,
// each at the lowest spot where it fits (leftmost on ties): simple, deterministic, and dense
// enough for a few dozen sprites of similar sizes.

#include <optional>
#include <vector>

namespace bv::artbake {

struct Size {
  int width = 0;
  int height = 0;
};

struct Point {
  int x = 0;
  int y = 0;
};

struct Packing {
  std::vector<Point> positions;  // top-left corner of each item, in input order
  int height = 0;                // rows used
};

// Nothing when an item is wider than the page.
std::optional<Packing> packSkyline(const std::vector<Size>& items, int pageWidth);

}  // namespace bv::artbake
