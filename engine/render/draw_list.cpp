#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bv {
namespace {

bool sameVertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
  static_assert(sizeof(Vertex) == 8 * sizeof(float), "Vertex has no padding to compare");
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0);
}

bool sameClips(const std::vector<ClipRect>& a, const std::vector<ClipRect>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ClipRect& x, const ClipRect& y) {
    return x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h;
  });
}

}  // namespace

void DrawList::clear() {
  items_.clear();
  order_.clear();
  vertices_.clear();
  indices_.clear();
  clips_.clear();
  currentClip_ = -1;
  batches_ = 0;
  drawnPixels_ = 0;
}

void DrawList::setClip(const ClipRect* clip) {
  if (!clip) {
    currentClip_ = -1;
    return;
  }
  clips_.push_back(*clip);
  currentClip_ = static_cast<int>(clips_.size()) - 1;
}

void DrawList::addQuad(const DrawKey& key, TextureId tex, const Vec2 (&c)[4], float u0, float v0, float u1,
                       float v1, Color color, const Insets* opaque, const Insets* content) {
  const Vertex v[4] = {{c[0].x, c[0].y, u0, v0, color},
                       {c[1].x, c[1].y, u1, v0, color},
                       {c[2].x, c[2].y, u1, v1, color},
                       {c[3].x, c[3].y, u0, v1, color}};
  static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
  addMesh(key, tex, v, 4, idx, 6, opaque);
  Item& it = items_.back();
  bool aligned = true;
  for (const Vec2& p : c)
    aligned = aligned && (p.x == it.x0 || p.x == it.x1) && (p.y == it.y0 || p.y == it.y1);
  it.quad = aligned && it.x1 > it.x0 && it.y1 > it.y0;
  if (content && it.quad) {
    const float w = it.x1 - it.x0, h = it.y1 - it.y0;
    it.cx0 = it.x0 + content->left * w;
    it.cx1 = std::max(it.cx0, it.x1 - content->right * w);
    it.cy0 = it.y0 + content->top * h;
    it.cy1 = std::max(it.cy0, it.y1 - content->bottom * h);
  }
}

void DrawList::addMesh(const DrawKey& key, TextureId tex, const Vertex* v, int nv, const int* idx, int ni,
                       const Insets* opaque) {
  if (nv <= 0 || ni <= 0) return;
  Item it{key,
          static_cast<uint32_t>(items_.size()),
          tex,
          currentClip_,
          static_cast<uint32_t>(vertices_.size()),
          static_cast<uint32_t>(nv),
          static_cast<uint32_t>(indices_.size()),
          static_cast<uint32_t>(ni),
          v[0].x,
          v[0].y,
          v[0].x,
          v[0].y,
          0,
          0,
          0,
          0,
          0,
          0,
          0,
          0,
          false,
          false,
          0};
  for (int i = 1; i < nv; ++i) {
    it.x0 = std::min(it.x0, v[i].x);
    it.y0 = std::min(it.y0, v[i].y);
    it.x1 = std::max(it.x1, v[i].x);
    it.y1 = std::max(it.y1, v[i].y);
  }
  it.cx0 = it.x0;
  it.cy0 = it.y0;
  it.cx1 = it.x1;
  it.cy1 = it.y1;
  for (int i = 0; i + 2 < ni; i += 3) {
    const Vertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
    it.area += 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
  }
  if (opaque) {
    const float w = it.x1 - it.x0, h = it.y1 - it.y0;
    it.ox0 = it.x0 + opaque->left * w;
    it.ox1 = it.x1 - opaque->right * w;
    it.oy0 = it.y0 + opaque->top * h;
    it.oy1 = it.y1 - opaque->bottom * h;
    it.solid = opaque->zero();
  }
  vertices_.insert(vertices_.end(), v, v + nv);
  indices_.insert(indices_.end(), idx, idx + ni);
  items_.push_back(it);
}

void DrawList::sort() {
  order_.resize(items_.size());
  for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
    const Item& x = items_[a];
    const Item& y = items_[b];
    if (x.key.pass != y.key.pass) return x.key.pass < y.key.pass;
    if (x.key.sort != y.key.sort) return x.key.sort < y.key.sort;
    if (x.key.depth != y.key.depth) return x.key.depth > y.key.depth;
    return x.seq < y.seq;
  });
  hideCovered();
}

PixelRect DrawList::visibleBox(const Item& it) const {
  // Every pixel the item may touch, rounded outwards.
  PixelRect r{static_cast<int>(std::floor(it.cx0)), static_cast<int>(std::floor(it.cy0)),
              static_cast<int>(std::ceil(it.cx1)), static_cast<int>(std::ceil(it.cy1))};
  if (it.clip >= 0) {
    const ClipRect& c = clips_[static_cast<size_t>(it.clip)];
    r = {std::max(r.x0, c.x), std::max(r.y0, c.y), std::min(r.x1, c.x + c.w), std::min(r.y1, c.y + c.h)};
  }
  return r;
}

void DrawList::hideCovered() {
  drawnPixels_ = 0;
  if (order_.empty()) return;
  if (!occlusion_) {
    for (uint32_t i : order_)
      drawnPixels_ += std::min<double>(items_[i].area, static_cast<double>(visibleBox(items_[i]).area()));
    return;
  }
  int width = 0, height = 0;
  for (const Item& it : items_) {
    const PixelRect r = visibleBox(it);
    width = std::max(width, r.x1);
    height = std::max(height, r.y1);
  }
  mask_.reset(std::min(width, 16384), std::min(height, 16384));
  kept_.clear();
  constexpr int kMaxRects = 8;
  PixelRect rects[kMaxRects];
  for (size_t k = order_.size(); k-- > 0;) {
    Item& it = items_[order_[k]];
    const PixelRect box = visibleBox(it);
    if (box.empty() || mask_.covered(box)) continue;
    kept_.push_back(order_[k]);
    const bool trimmed = it.cx0 != it.x0 || it.cy0 != it.y0 || it.cx1 != it.x1 || it.cy1 != it.y1;
    const bool cut = it.quad && cutting_;
    int n = cut ? mask_.uncoveredRects(box, rects, kMaxRects) : -1;
    // A large opaque picture (a backdrop) under too fine a pattern to cut exactly still
    // loses the rows and margins that panels cover; its pixels are cheap, its rows many.
    if (n < 0 && cut && it.solid) n = mask_.uncoveredRowBounds(box, rects, kMaxRects);
    if (n == 1 && rects[0].x0 == box.x0 && rects[0].y0 == box.y0 && rects[0].x1 == box.x1 &&
        rects[0].y1 == box.y1 && !trimmed)
      n = -1;  // wholly open and nothing to trim: keep it as it is
    if (n < 0 && cut && trimmed) {
      rects[0] = box;
      n = 1;
    }
    if (n > 0)
      drawnPixels_ += cutQuad(it, rects, n);
    else
      drawnPixels_ += std::min<double>(it.area, static_cast<double>(box.area()));
    if (it.ox1 > it.ox0 && it.oy1 > it.oy0) {
      // Only whole pixels inside the opaque part count as covered.
      PixelRect o{static_cast<int>(std::ceil(it.ox0)), static_cast<int>(std::ceil(it.oy0)),
                  static_cast<int>(std::floor(it.ox1)), static_cast<int>(std::floor(it.oy1))};
      o = {std::max(o.x0, box.x0), std::max(o.y0, box.y0), std::min(o.x1, box.x1), std::min(o.y1, box.y1)};
      mask_.fill(o);
    }
  }
  order_.assign(kept_.rbegin(), kept_.rend());
}

float DrawList::cutQuad(Item& it, const PixelRect* rects, int count) {
  // Texture coordinates are affine over the quad: solve them from three of its corners.
  const Vertex p0 = vertices_[it.firstVertex], p1 = vertices_[it.firstVertex + 1],
               p3 = vertices_[it.firstVertex + 3];
  const float d1x = p1.x - p0.x, d1y = p1.y - p0.y, d3x = p3.x - p0.x, d3y = p3.y - p0.y;
  const float det = d1x * d3y - d1y * d3x;
  if (det == 0) return it.area;
  auto at = [&](float x, float y) {
    const float qx = x - p0.x, qy = y - p0.y;
    const float s = (qx * d3y - qy * d3x) / det, t = (d1x * qy - d1y * qx) / det;
    return Vertex{x, y, p0.u + s * (p1.u - p0.u) + t * (p3.u - p0.u),
                  p0.v + s * (p1.v - p0.v) + t * (p3.v - p0.v), p0.color};
  };
  it.firstVertex = static_cast<uint32_t>(vertices_.size());
  it.firstIndex = static_cast<uint32_t>(indices_.size());
  it.vertexCount = it.indexCount = 0;
  float area = 0;
  for (int i = 0; i < count; ++i) {
    // Whole-pixel rectangles (the content rounded outwards) within the quad: the pixels
    // drawn are the ones the whole quad would have drawn there.
    const float x0 = std::max(static_cast<float>(rects[i].x0), it.x0),
                x1 = std::min(static_cast<float>(rects[i].x1), it.x1);
    const float y0 = std::max(static_cast<float>(rects[i].y0), it.y0),
                y1 = std::min(static_cast<float>(rects[i].y1), it.y1);
    if (x1 <= x0 || y1 <= y0) continue;
    const int base = static_cast<int>(it.vertexCount);
    for (const Vertex& v : {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)}) vertices_.push_back(v);
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    it.vertexCount += 4;
    it.indexCount += 6;
    area += (x1 - x0) * (y1 - y0);
  }
  it.area = area;
  return area;
}

bool DrawList::sameContent(const DrawList& o) const {
  return items_ == o.items_ && sameVertices(vertices_, o.vertices_) && indices_ == o.indices_ &&
         sameClips(clips_, o.clips_);
}

void DrawList::submit(RenderDevice& device) {
  batches_ = 0;
  size_t i = 0;
  while (i < order_.size()) {
    const Item& first = items_[order_[i]];
    batchVertices_.clear();
    batchIndices_.clear();
    size_t j = i;
    for (; j < order_.size(); ++j) {
      const Item& it = items_[order_[j]];
      if (it.tex != first.tex || it.clip != first.clip || it.solid != first.solid) break;
      const int base = static_cast<int>(batchVertices_.size());
      batchVertices_.insert(batchVertices_.end(), vertices_.begin() + it.firstVertex,
                            vertices_.begin() + it.firstVertex + it.vertexCount);
      for (uint32_t k = 0; k < it.indexCount; ++k)
        batchIndices_.push_back(base + indices_[it.firstIndex + k]);
    }
    device.setClip(first.clip >= 0 ? &clips_[static_cast<size_t>(first.clip)] : nullptr);
    device.setBlending(!first.solid);
    device.drawTriangles(first.tex, batchVertices_, batchIndices_);
    ++batches_;
    i = j;
  }
  device.setClip(nullptr);
  device.setBlending(true);
}

}  // namespace bv
