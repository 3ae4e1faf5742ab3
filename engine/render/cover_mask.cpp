#include "engine/render/cover_mask.h"

#include <algorithm>
#include <bit>

namespace bv {
namespace {

// Bits [from, to) of a word, 0 <= from < to <= 64.
uint64_t span(int from, int to) {
  const uint64_t high = to >= 64 ? ~0ull : (1ull << to) - 1;
  return high & ~((1ull << from) - 1);
}

// The first and one past the last open (unset) pixel of a row within [r.x0, r.x1), widening
// [x0, x1); untouched when the row has none there.
void widenByOpen(const uint64_t* row, const PixelRect& r, int& x0, int& x1) {
  const int w0 = r.x0 / 64, w1 = (r.x1 - 1) / 64;
  for (int w = w0; w <= w1; ++w) {
    const uint64_t open = ~row[w] & span(w == w0 ? r.x0 % 64 : 0, w == w1 ? (r.x1 - 1) % 64 + 1 : 64);
    if (!open) continue;
    x0 = std::min(x0, w * 64 + std::countr_zero(open));
    x1 = std::max(x1, w * 64 + 64 - std::countl_zero(open));
  }
}

}  // namespace

void CoverMask::reset(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  words_ = (width_ + 63) / 64;
  bits_.assign(static_cast<size_t>(words_) * static_cast<size_t>(height_), 0);
}

PixelRect CoverMask::clamp(PixelRect r) const {
  return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width_), std::min(r.y1, height_)};
}

void CoverMask::fill(PixelRect r) {
  r = clamp(r);
  if (r.empty()) return;
  const int w0 = r.x0 / 64, w1 = (r.x1 - 1) / 64;
  for (int y = r.y0; y < r.y1; ++y) {
    uint64_t* row = &bits_[static_cast<size_t>(y) * static_cast<size_t>(words_)];
    for (int w = w0; w <= w1; ++w)
      row[w] |= span(w == w0 ? r.x0 % 64 : 0, w == w1 ? (r.x1 - 1) % 64 + 1 : 64);
  }
}

bool CoverMask::covered(PixelRect r) const {
  r = clamp(r);
  if (r.empty()) return true;  // nothing of it is on the screen
  const int w0 = r.x0 / 64, w1 = (r.x1 - 1) / 64;
  for (int y = r.y0; y < r.y1; ++y) {
    const uint64_t* row = &bits_[static_cast<size_t>(y) * static_cast<size_t>(words_)];
    for (int w = w0; w <= w1; ++w) {
      const uint64_t m = span(w == w0 ? r.x0 % 64 : 0, w == w1 ? (r.x1 - 1) % 64 + 1 : 64);
      if ((row[w] & m) != m) return false;
    }
  }
  return true;
}

PixelRect CoverMask::uncoveredBounds(PixelRect r) const {
  r = clamp(r);
  if (r.empty()) return {};
  PixelRect out{r.x1, r.y1, r.x0, r.y0};
  for (int y = r.y0; y < r.y1; ++y) {
    int x0 = r.x1, x1 = r.x0;
    widenByOpen(row(y), r, x0, x1);
    if (x1 <= x0) continue;
    out.x0 = std::min(out.x0, x0);
    out.x1 = std::max(out.x1, x1);
    out.y0 = std::min(out.y0, y);
    out.y1 = std::max(out.y1, y + 1);
  }
  return out.empty() ? PixelRect{} : out;
}

int CoverMask::uncoveredRowBounds(PixelRect r, PixelRect* out, int max) const {
  r = clamp(r);
  if (r.empty()) return 0;
  int n = 0;
  PixelRect run{};
  for (int y = r.y0; y <= r.y1; ++y) {
    PixelRect b{r.x1, y, r.x0, y + 1};
    if (y < r.y1) widenByOpen(row(y), r, b.x0, b.x1);
    const bool open = y < r.y1 && b.x1 > b.x0;
    if (!run.empty() && open && b.x0 == run.x0 && b.x1 == run.x1) {
      run.y1 = y + 1;
      continue;
    }
    if (!run.empty()) {
      if (n == max) return -1;
      out[n++] = run;
    }
    run = open ? b : PixelRect{};
  }
  return n;
}

int CoverMask::next(const uint64_t* bits, int x, int end, bool set) const {
  while (x < end) {
    const int w = x / 64;
    uint64_t word = set ? bits[w] : ~bits[w];
    word &= ~0ull << (x % 64);
    if (word) return std::min(end, w * 64 + std::countr_zero(word));
    x = (w + 1) * 64;
  }
  return end;
}

int CoverMask::uncoveredRects(PixelRect r, PixelRect* out, int max) const {
  r = clamp(r);
  if (r.empty()) return 0;
  constexpr int kMaxSpans = 8;
  int open[kMaxSpans][2];
  int openCount = 0, openFrom = r.y0, n = 0;
  auto close = [&](int y) {
    for (int i = 0; i < openCount; ++i) {
      if (n == max) return false;
      out[n++] = {open[i][0], openFrom, open[i][1], y};
    }
    return true;
  };
  for (int y = r.y0; y < r.y1; ++y) {
    int spans[kMaxSpans][2];
    int count = 0;
    for (int x = next(row(y), r.x0, r.x1, false); x < r.x1;) {
      const int e = next(row(y), x, r.x1, true);
      if (count == kMaxSpans) return -1;
      spans[count][0] = x;
      spans[count][1] = e;
      ++count;
      x = next(row(y), e, r.x1, false);
    }
    bool same = count == openCount;
    for (int i = 0; same && i < count; ++i) same = spans[i][0] == open[i][0] && spans[i][1] == open[i][1];
    if (same) continue;
    if (!close(y)) return -1;
    for (int i = 0; i < count; ++i) {
      open[i][0] = spans[i][0];
      open[i][1] = spans[i][1];
    }
    openCount = count;
    openFrom = y;
  }
  return close(r.y1) ? n : -1;
}

}  // namespace bv
