#pragma once
// A floor's cells as a small bitmap: x to the right, y upwards from the bottom row.

#include <string>
#include <vector>

namespace brightvale::levelgen {

class Mask {
 public:
  Mask() = default;
  Mask(int w, int h) : w_(w), h_(h), bits_(static_cast<size_t>(w * h), 0) {}
  // Rows top first, '#' (or any non-space, non-'.') a cell.
  static Mask fromRows(const std::vector<std::string>& rows);

  int width() const { return w_; }
  int height() const { return h_; }
  bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_ && bits_[index(x, y)]; }
  void set(int x, int y, bool on = true) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) bits_[index(x, y)] = on ? 1 : 0;
  }
  int count() const;
  bool empty() const { return count() == 0; }
  bool mirrorSymmetric() const;  // left-right

  // Nearest-cell scaling to w x h.
  Mask scaled(int w, int h) const;
  // The smallest box holding every cell.
  Mask trimmed() const;
  // Centred in a w x h canvas (cut if larger).
  Mask placed(int w, int h) const;
  std::vector<std::string> rows() const;

  bool operator==(const Mask&) const = default;

 private:
  size_t index(int x, int y) const { return static_cast<size_t>(y * w_ + x); }
  int w_ = 0, h_ = 0;
  std::vector<unsigned char> bits_;
};

}  // namespace brightvale::levelgen
