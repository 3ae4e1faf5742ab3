#include "tools/artbake/packer.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace bv::artbake {
namespace {

struct Segment {
  int x, y, width;
};

// Height at which a w-wide item would rest if its left edge were at segment `first`.
int restingHeight(const std::vector<Segment>& skyline, std::size_t first, int w) {
  int y = 0, covered = 0;
  for (std::size_t i = first; i < skyline.size() && covered < w; ++i) {
    y = std::max(y, skyline[i].y);
    covered += skyline[i].width;
  }
  return y;
}

void addToSkyline(std::vector<Segment>& skyline, int x, int top, int w) {
  std::vector<Segment> next;
  for (const Segment& s : skyline) {
    const int end = s.x + s.width;
    if (end <= x || s.x >= x + w) {
      next.push_back(s);
      continue;
    }
    if (s.x < x) next.push_back({s.x, s.y, x - s.x});
    if (end > x + w) next.push_back({x + w, s.y, end - (x + w)});
  }
  next.push_back({x, top, w});
  std::sort(next.begin(), next.end(), [](const Segment& a, const Segment& b) { return a.x < b.x; });
  skyline.clear();
  for (const Segment& s : next) {
    if (!skyline.empty() && skyline.back().y == s.y) {
      skyline.back().width += s.width;
    } else {
      skyline.push_back(s);
    }
  }
}

}  // namespace

std::optional<Packing> packSkyline(const std::vector<Size>& items, int pageWidth) {
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (items[a].height != items[b].height) return items[a].height > items[b].height;
    return items[a].width > items[b].width;
  });

  Packing packing;
  packing.positions.resize(items.size());
  std::vector<Segment> skyline{{0, 0, pageWidth}};
  for (const std::size_t i : order) {
    const Size item = items[i];
    if (item.width > pageWidth) return std::nullopt;
    int bestTop = std::numeric_limits<int>::max(), bestX = 0, bestY = 0;
    for (std::size_t s = 0; s < skyline.size(); ++s) {
      if (skyline[s].x + item.width > pageWidth) break;
      const int y = restingHeight(skyline, s, item.width);
      if (y + item.height < bestTop) {
        bestTop = y + item.height;
        bestX = skyline[s].x;
        bestY = y;
      }
    }
    packing.positions[i] = {bestX, bestY};
    packing.height = std::max(packing.height, bestTop);
    addToSkyline(skyline, bestX, bestTop, item.width);
  }
  return packing;
}

}  // namespace bv::artbake
