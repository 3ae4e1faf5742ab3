#include "tools/artbake/opaque_rect.h"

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

}  // namespace bv::artbake
