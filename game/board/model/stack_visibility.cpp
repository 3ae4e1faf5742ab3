#include "game/board/model/stack_visibility.h"

#include <algorithm>
#include <cmath>

namespace brightvale::model {

namespace {

constexpr float kEps = 1e-4f;

bool Overlap(const FaceRect& a, const FaceRect& b) {
  return a.minX < b.maxX - kEps && b.minX < a.maxX - kEps && a.minY < b.maxY - kEps && b.minY < a.maxY - kEps;
}

// The face cut into the cells that the covering edges make; a strip is a band of rows (or
// columns) at least kMinVisible thick with a long enough run of cells free in all of them.
class Cuts {
 public:
  Cuts(const FaceRect& face, std::span<const FaceRect> over) {
    xs_ = {face.minX, face.maxX};
    ys_ = {face.minY, face.maxY};
    for (const FaceRect& o : over) {
      if (!Overlap(face, o)) continue;
      rects_.push_back(o);
      for (float v : {o.minX, o.maxX})
        if (v > face.minX && v < face.maxX) xs_.push_back(v);
      for (float v : {o.minY, o.maxY})
        if (v > face.minY && v < face.maxY) ys_.push_back(v);
    }
    tidy(xs_);
    tidy(ys_);
    nx_ = static_cast<int>(xs_.size()) - 1;
    ny_ = static_cast<int>(ys_.size()) - 1;
    free_.assign(static_cast<size_t>(nx_ * ny_), 1);
    for (int j = 0; j < ny_; ++j)
      for (int i = 0; i < nx_; ++i) {
        const float cx = (xs_[static_cast<size_t>(i)] + xs_[static_cast<size_t>(i) + 1]) / 2;
        const float cy = (ys_[static_cast<size_t>(j)] + ys_[static_cast<size_t>(j) + 1]) / 2;
        for (const FaceRect& o : rects_)
          if (cx > o.minX && cx < o.maxX && cy > o.minY && cy < o.maxY) {
            free_[static_cast<size_t>(j * nx_ + i)] = 0;
            break;
          }
      }
  }

  bool uncovered() const { return rects_.empty(); }

  // A band of rows (`alongX`) or columns with a free run: thickness across the band,
  // length along it.
  bool strip(bool alongX, float thickness, float length) const {
    const std::vector<float>& across = alongX ? ys_ : xs_;
    const std::vector<float>& along = alongX ? xs_ : ys_;
    const int nAcross = alongX ? ny_ : nx_, nAlong = alongX ? nx_ : ny_;
    std::vector<char> open(static_cast<size_t>(nAlong));
    for (int a = 0; a < nAcross; ++a) {
      std::fill(open.begin(), open.end(), 1);
      for (int b = a; b < nAcross; ++b) {
        for (int k = 0; k < nAlong; ++k)
          if (!cell(alongX ? k : b, alongX ? b : k)) open[static_cast<size_t>(k)] = 0;
        if (across[static_cast<size_t>(b) + 1] - across[static_cast<size_t>(a)] < thickness - kEps) continue;
        float run = 0;
        for (int k = 0; k < nAlong; ++k) {
          run = open[static_cast<size_t>(k)]
                    ? run + along[static_cast<size_t>(k) + 1] - along[static_cast<size_t>(k)]
                    : 0;
          if (run >= length - kEps) return true;
        }
        break;  // a thicker band only loses cells
      }
    }
    return false;
  }

 private:
  static void tidy(std::vector<float>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end(), [](float a, float b) { return std::fabs(a - b) < kEps; }),
            v.end());
  }
  bool cell(int i, int j) const { return free_[static_cast<size_t>(j * nx_ + i)] != 0; }

  std::vector<float> xs_, ys_;
  std::vector<FaceRect> rects_;
  std::vector<char> free_;
  int nx_ = 0, ny_ = 0;
};

}  // namespace

FaceRect DrawnFace(float x, float y, int floor) {
  // Floor f is drawn f steps up-left of floor 0: only the differences between floors show.
  const float cx = x - static_cast<float>(floor) * StackLook::kStepX;
  const float cy = y - static_cast<float>(floor) * StackLook::kStepY;
  const float h = StackVisibility::kFace / 2;
  return {cx - h, cy - h, cx + h, cy + h};
}

bool ShowsStrip(const FaceRect& face, std::span<const FaceRect> over) {
  const Cuts cuts(face, over);
  if (cuts.uncovered()) return true;
  const float t = StackLook::kMinVisible, len = StackVisibility::kMinStripLength;
  return cuts.strip(true, t, len) || cuts.strip(false, t, len);
}

std::vector<int> HiddenTiles(const Layout& layout) {
  std::vector<FaceRect> faces;
  faces.reserve(static_cast<size_t>(layout.size()));
  for (const Tile& t : layout.tiles()) faces.push_back(DrawnFace(t.x, t.y, t.floor));
  std::vector<int> hidden;
  std::vector<FaceRect> over;
  for (int i = 0; i < layout.size(); ++i) {
    if (layout.coveredBy(i).empty()) continue;
    over.clear();
    const int f = layout.tile(i).floor;
    for (int j = 0; j < layout.size(); ++j)
      if (layout.tile(j).floor > f && Overlap(faces[static_cast<size_t>(i)], faces[static_cast<size_t>(j)]))
        over.push_back(faces[static_cast<size_t>(j)]);
    if (!ShowsStrip(faces[static_cast<size_t>(i)], over)) hidden.push_back(i);
  }
  return hidden;
}

}  // namespace brightvale::model
