#include "tools/levelgen/mask.h"

#include <algorithm>

namespace brightvale::levelgen {

Mask Mask::fromRows(const std::vector<std::string>& rows) {
  int w = 0;
  for (const auto& r : rows) w = std::max(w, static_cast<int>(r.size()));
  const int h = static_cast<int>(rows.size());
  Mask m(w, h);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < static_cast<int>(rows[static_cast<size_t>(r)].size()); ++c) {
      const char ch = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (ch != '.' && ch != ' ') m.set(c, h - 1 - r);
    }
  return m;
}

int Mask::count() const {
  int n = 0;
  for (unsigned char b : bits_) n += b;
  return n;
}

bool Mask::mirrorSymmetric() const {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_ / 2; ++x)
      if (at(x, y) != at(w_ - 1 - x, y)) return false;
  return true;
}

Mask Mask::scaled(int w, int h) const {
  Mask m(w, h);
  if (w_ == 0 || h_ == 0) return m;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Sample at cell centres so both edges map onto the source's edges.
      const int sx = std::min(w_ - 1, static_cast<int>((x + 0.5) * w_ / w));
      const int sy = std::min(h_ - 1, static_cast<int>((y + 0.5) * h_ / h));
      m.set(x, y, at(sx, sy));
    }
  return m;
}

Mask Mask::trimmed() const {
  int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      if (at(x, y)) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  Mask m(x1 - x0 + 1, y1 - y0 + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) m.set(x - x0, y - y0, at(x, y));
  return m;
}

Mask Mask::placed(int w, int h) const {
  Mask m(w, h);
  const int dx = (w - w_) / 2, dy = (h - h_) / 2;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      if (at(x, y)) m.set(x + dx, y + dy);
  return m;
}

std::vector<std::string> Mask::rows() const {
  std::vector<std::string> out;
  for (int y = h_ - 1; y >= 0; --y) {
    std::string r;
    for (int x = 0; x < w_; ++x) r += at(x, y) ? '#' : '.';
    out.push_back(r);
  }
  return out;
}

}  // namespace brightvale::levelgen
