#include "engine/render/half_size.h"

#include <algorithm>

namespace bv {

Image halfSize(const Image& in) {
  Image out;
  if (in.empty()) return out;
  out.width = (in.width + 1) / 2;
  out.height = (in.height + 1) / 2;
  out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  for (int y = 0; y < out.height; ++y) {
    const int y0 = 2 * y, y1 = std::min(2 * y + 1, in.height - 1);
    for (int x = 0; x < out.width; ++x) {
      const int x0 = 2 * x, x1 = std::min(2 * x + 1, in.width - 1);
      unsigned alpha = 0, r = 0, g = 0, b = 0;
      for (const int sy : {y0, y1})
        for (const int sx : {x0, x1}) {
          const uint8_t* p =
              &in.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(in.width) + static_cast<size_t>(sx)) *
                       4];
          alpha += p[3];
          r += p[0] * p[3];
          g += p[1] * p[3];
          b += p[2] * p[3];
        }
      uint8_t* q =
          &out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 4];
      if (alpha == 0) {
        q[0] = q[1] = q[2] = q[3] = 0;
        continue;
      }
      q[0] = static_cast<uint8_t>((r + alpha / 2) / alpha);
      q[1] = static_cast<uint8_t>((g + alpha / 2) / alpha);
      q[2] = static_cast<uint8_t>((b + alpha / 2) / alpha);
      q[3] = static_cast<uint8_t>((alpha + 2) / 4);
    }
  }
  return out;
}

}  // namespace bv
