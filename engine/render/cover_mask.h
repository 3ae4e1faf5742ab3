#pragma once
// Which screen pixels opaque drawing has already covered this frame, one bit a pixel in
// rows of 64-bit words: filling a rectangle and asking whether one is wholly covered cost
// a few word operations per row, cheap next to drawing even one hidden tile.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bv {

struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open: [x0, x1) x [y0, y1)
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
};

class CoverMask {
 public:
  // Clears to nothing covered over a width x height screen.
  void reset(int width, int height);
  void fill(PixelRect r);
  bool covered(PixelRect r) const;
  // The smallest rectangle holding every pixel of r not yet covered (empty when none).
  PixelRect uncoveredBounds(PixelRect r) const;
  // The pixels of r not yet covered as at most `max` rectangles (bands of rows with the same
  // open spans); returns their number, or -1 when it would take more.
  int uncoveredRects(PixelRect r, PixelRect* out, int max) const;
  // Coarser and never failing on detail: per row the span from its first to its last pixel
  // not yet covered, rows with the same span merged; -1 when it would take more than `max`.
  // Fully covered rows are left out.
  int uncoveredRowBounds(PixelRect r, PixelRect* out, int max) const;

 private:
  PixelRect clamp(PixelRect r) const;
  const uint64_t* row(int y) const { return &bits_[static_cast<size_t>(y) * static_cast<size_t>(words_)]; }
  // The first pixel from x (below end) whose bit is `set`, or end.
  int next(const uint64_t* row, int x, int end, bool set) const;
  int width_ = 0, height_ = 0, words_ = 0;
  std::vector<uint64_t> bits_;
};

}  // namespace bv
