#include "engine/render/text/text_mesh.h"

#include <algorithm>
#include <cmath>

namespace bv {
namespace {

bool sameExceptColors(TextStyle a, const TextStyle& b) {
  a.color = b.color;
  a.outline.color = b.outline.color;
  a.shadow.color = b.shadow.color;
  return a == b;
}

}  // namespace

bool TextMesh::update(TextLayout& layout, std::string_view text, const TextStyle& style, Vec2 box) {
  const GlyphCache& cache = layout.glyphs();
  const bool sameSource =
      valid_ && cache_ == &cache && generation_ == cache.generation() && text == text_ && box == box_;
  if (sameSource && style == style_) return false;
  if (sameSource && sameExceptColors(style, style_)) {
    style_ = style;
    recolor(result_, style_);
    return true;
  }
  text_.assign(text);
  style_ = style;
  box_ = box;
  layout.layout(text_, style_, box_, result_);
  cache_ = &cache;
  generation_ = cache.generation();
  valid_ = true;
  ++layouts_;
  return true;
}

void TextMesh::emitLayer(DrawList& list, const DrawKey& key, const std::vector<TextQuad>& quads,
                         const Affine& m, float alpha) {
  auto at = [&m](float x, float y) { return m.apply({x, y, 0}).xy(); };
  size_t i = 0;
  while (i < quads.size()) {
    const TextureId tex = quads[i].texture;
    vertices_.clear();
    indices_.clear();
    for (; i < quads.size() && quads[i].texture == tex; ++i) {
      const TextQuad& q = quads[i];
      Color c = q.color;
      c.a *= alpha;
      const Vec2 p[4] = {at(q.x0, q.y0), at(q.x1, q.y0), at(q.x1, q.y1), at(q.x0, q.y1)};
      const int base = static_cast<int>(vertices_.size());
      vertices_.push_back({p[0].x, p[0].y, q.u0, q.v0, c});
      vertices_.push_back({p[1].x, p[1].y, q.u1, q.v0, c});
      vertices_.push_back({p[2].x, p[2].y, q.u1, q.v1, c});
      vertices_.push_back({p[3].x, p[3].y, q.u0, q.v1, c});
      for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    }
    if (tex != 0)
      list.addMesh(key, tex, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                   static_cast<int>(indices_.size()));
  }
}

void TextMesh::emit(DrawList& list, const DrawKey& key, Vec2 topLeft, float alpha) {
  if (!std::isfinite(topLeft.x) || !std::isfinite(topLeft.y)) return;
  Affine m;
  m.tx = std::floor(topLeft.x + 0.5f);
  m.ty = std::floor(topLeft.y + 0.5f);
  emitTransformed(list, key, m, alpha);
}

void TextMesh::emitTransformed(DrawList& list, const DrawKey& key, const Affine& boxToScreen, float alpha) {
  if (!valid_ || !(alpha > 0)) return;
  alpha = std::min(alpha, 1.0f);
  for (float v : {boxToScreen.a, boxToScreen.b, boxToScreen.c, boxToScreen.d, boxToScreen.tx, boxToScreen.ty})
    if (!std::isfinite(v)) return;
  Affine m = boxToScreen;
  if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1) {
    m.tx = std::floor(m.tx + 0.5f);
    m.ty = std::floor(m.ty + 0.5f);
  }
  emitLayer(list, key, result_.shadow, m, alpha);
  emitLayer(list, key, result_.outline, m, alpha);
  emitLayer(list, key, result_.fill, m, alpha);
}

}  // namespace bv
