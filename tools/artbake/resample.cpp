#include "tools/artbake/resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace bv::artbake {
namespace {

struct Tap {
  int index;
  float weight;
};

// One output sample's taps along one axis.
using Taps = std::vector<Tap>;

float catmullRom(float t) {
  t = std::fabs(t);
  if (t < 1.0f) return 1.5f * t * t * t - 2.5f * t * t + 1.0f;
  if (t < 2.0f) return -0.5f * t * t * t + 2.5f * t * t - 4.0f * t + 2.0f;
  return 0.0f;
}

std::vector<Taps> axisTaps(int srcSize, int dstSize) {
  std::vector<Taps> taps(static_cast<std::size_t>(dstSize));
  const double scale = static_cast<double>(dstSize) / srcSize;
  for (int o = 0; o < dstSize; ++o) {
    Taps& t = taps[static_cast<std::size_t>(o)];
    if (scale <= 1.0) {
      const double lo = o / scale, hi = (o + 1) / scale;
      for (int i = static_cast<int>(std::floor(lo)); i < static_cast<int>(std::ceil(hi)); ++i) {
        const double cover = std::min<double>(hi, i + 1) - std::max<double>(lo, i);
        if (cover > 1e-9) t.push_back({std::clamp(i, 0, srcSize - 1), static_cast<float>(cover)});
      }
    } else {
      const double centre = (o + 0.5) / scale - 0.5;
      const int base = static_cast<int>(std::floor(centre));
      for (int i = base - 1; i <= base + 2; ++i) {
        const float w = catmullRom(static_cast<float>(centre - i));
        if (w != 0.0f) t.push_back({std::clamp(i, 0, srcSize - 1), w});
      }
    }
    float sum = 0.0f;
    for (const Tap& tap : t) sum += tap.weight;
    for (Tap& tap : t) tap.weight /= sum;
  }
  return taps;
}

using Pixel = std::array<float, 4>;  // premultiplied r, g, b, a in [0, 1]

}  // namespace

Image resample(const Image& src, int width, int height, bool premultipliedSource) {
  if (src.empty() || width <= 0 || height <= 0) return Image(std::max(width, 0), std::max(height, 0));
  const int sw = src.width(), sh = src.height();
  std::vector<Pixel> in(static_cast<std::size_t>(sw) * sh);
  for (std::size_t i = 0; i < in.size(); ++i) {
    const Rgba& p = src.pixels()[i];
    const float a = p.a / 255.0f;
    const float k = premultipliedSource ? 1.0f / 255.0f : a / 255.0f;
    in[i] = {p.r * k, p.g * k, p.b * k, a};
  }

  const std::vector<Taps> xs = axisTaps(sw, width);
  const std::vector<Taps> ys = axisTaps(sh, height);

  std::vector<Pixel> rows(static_cast<std::size_t>(width) * sh);
  for (int y = 0; y < sh; ++y) {
    for (int x = 0; x < width; ++x) {
      Pixel acc{};
      for (const Tap& t : xs[static_cast<std::size_t>(x)]) {
        const Pixel& s = in[static_cast<std::size_t>(y) * sw + t.index];
        for (int c = 0; c < 4; ++c) acc[c] += s[c] * t.weight;
      }
      rows[static_cast<std::size_t>(y) * width + x] = acc;
    }
  }

  Image out(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Pixel acc{};
      for (const Tap& t : ys[static_cast<std::size_t>(y)]) {
        const Pixel& s = rows[static_cast<std::size_t>(t.index) * width + x];
        for (int c = 0; c < 4; ++c) acc[c] += s[c] * t.weight;
      }
      // Catmull-Rom overshoots near hard edges; premultiplied colour may never exceed alpha.
      const float a = std::clamp(acc[3], 0.0f, 1.0f);
      Rgba& p = out.at(x, y);
      p.a = static_cast<std::uint8_t>(std::lround(a * 255.0f));
      if (p.a == 0) continue;
      for (int c = 0; c < 3; ++c) {
        const float straight = std::clamp(acc[c], 0.0f, a) / a;
        const auto v = static_cast<std::uint8_t>(std::lround(straight * 255.0f));
        if (c == 0) p.r = v;
        if (c == 1) p.g = v;
        if (c == 2) p.b = v;
      }
    }
  }
  return out;
}

Image fitInside(const Image& src, int maxWidth, int maxHeight, bool premultipliedSource) {
  if (src.empty()) return {};
  const double scale =
      std::min(static_cast<double>(maxWidth) / src.width(), static_cast<double>(maxHeight) / src.height());
  const int w = std::max(1, static_cast<int>(std::lround(src.width() * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(src.height() * scale)));
  return resample(src, w, h, premultipliedSource);
}

}  // namespace bv::artbake
