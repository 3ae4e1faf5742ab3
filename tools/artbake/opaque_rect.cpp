#include "tools/artbake/opaque_rect.h"

#include <algorithm>
#include <vector>

namespace bv::artbake {

std::optional<Rect> opaqueRect(const Image& image, int margin) {
  const int w = image.width(), h = image.height();
  if (w <= 0 || h <= 0) return std::nullopt;
  // Row by row, the run of opaque pixels ending at each column's row; the best rectangle
  // resting on that row comes from a stack of rising runs (largest rectangle in a histogram).
  std::vector<int> run(static_cast<size_t>(w) + 1, 0);
  std::vector<int> stack;
  Rect best;
  long long bestArea = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      run[static_cast<size_t>(x)] = image.at(x, y).a == 255 ? run[static_cast<size_t>(x)] + 1 : 0;
    stack.clear();
    for (int x = 0; x <= w; ++x) {
      const int height = run[static_cast<size_t>(x)];  // run[w] stays 0 and empties the stack
      while (!stack.empty() && run[static_cast<size_t>(stack.back())] >= height) {
        const int top = run[static_cast<size_t>(stack.back())];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        const long long area = static_cast<long long>(top) * (x - left);
        if (area > bestArea) {
          bestArea = area;
          best = {left, y - top + 1, x - left, top};
        }
      }
      stack.push_back(x);
    }
  }
  // The page's padding repeats a region's edge outwards, so a side on the region's edge
  // needs no margin.
  const int left = best.x > 0 ? margin : 0, top = best.y > 0 ? margin : 0;
  const int right = best.x + best.w < w ? margin : 0, bottom = best.y + best.h < h ? margin : 0;
  best = {best.x + left, best.y + top, best.w - left - right, best.h - top - bottom};
  if (best.empty() || static_cast<long long>(best.w) * best.h * 4 < static_cast<long long>(w) * h)
    return std::nullopt;
  return best;
}

std::optional<Rect> contentRect(const Image& image, int margin) {
  const int w = image.width(), h = image.height();
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (image.at(x, y).a != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return Rect{0, 0, 0, 0};  // nothing to draw at all
  x0 = std::max(x0 - margin, 0);
  y0 = std::max(y0 - margin, 0);
  x1 = std::min(x1 + margin, w - 1);
  y1 = std::min(y1 + margin, h - 1);
  if (x0 == 0 && y0 == 0 && x1 == w - 1 && y1 == h - 1) return std::nullopt;
  return Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace bv::artbake
