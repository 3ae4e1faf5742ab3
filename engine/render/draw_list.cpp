#include "engine/render/draw_list.h"

#include <algorithm>

namespace bv {

void DrawList::clear() {
  items_.clear();
  order_.clear();
  vertices_.clear();
  indices_.clear();
  clips_.clear();
  currentClip_ = -1;
  batches_ = 0;
}

void DrawList::setClip(const ClipRect* clip) {
  if (!clip) {
    currentClip_ = -1;
    return;
  }
  clips_.push_back(*clip);
  currentClip_ = static_cast<int>(clips_.size()) - 1;
}

void DrawList::addQuad(const DrawKey& key, TextureId tex, const Vec2 (&c)[4], float u0, float v0, float u1, float v1,
                       Color color) {
  const Vertex v[4] = {{c[0].x, c[0].y, u0, v0, color},
                       {c[1].x, c[1].y, u1, v0, color},
                       {c[2].x, c[2].y, u1, v1, color},
                       {c[3].x, c[3].y, u0, v1, color}};
  static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
  addMesh(key, tex, v, 4, idx, 6);
}

void DrawList::addMesh(const DrawKey& key, TextureId tex, const Vertex* v, int nv, const int* idx, int ni) {
  if (nv <= 0 || ni <= 0) return;
  Item it{key, static_cast<uint32_t>(items_.size()), tex, currentClip_, static_cast<uint32_t>(vertices_.size()),
          static_cast<uint32_t>(nv), static_cast<uint32_t>(indices_.size()), static_cast<uint32_t>(ni)};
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
      if (it.tex != first.tex || it.clip != first.clip) break;
      const int base = static_cast<int>(batchVertices_.size());
      batchVertices_.insert(batchVertices_.end(), vertices_.begin() + it.firstVertex,
                            vertices_.begin() + it.firstVertex + it.vertexCount);
      for (uint32_t k = 0; k < it.indexCount; ++k) batchIndices_.push_back(base + indices_[it.firstIndex + k]);
    }
    device.setClip(first.clip >= 0 ? &clips_[static_cast<size_t>(first.clip)] : nullptr);
    device.drawTriangles(first.tex, batchVertices_, batchIndices_);
    ++batches_;
    i = j;
  }
  device.setClip(nullptr);
}

}  // namespace bv
