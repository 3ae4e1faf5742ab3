#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/text/text_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace bv::ui {

namespace {
int px(float units, float scale) { return static_cast<int>(std::lround(units * scale)); }

bool translationOnly(const Affine& m) {
  constexpr float e = 1e-5f;
  return std::abs(m.a - 1) < e && std::abs(m.d - 1) < e && std::abs(m.b) < e && std::abs(m.c) < e;
}

void addQuads(GraphicDraw& d, const std::vector<TextQuad>& quads, const Rect& r, float scale, float alpha) {
  std::vector<Vertex> v;
  std::vector<int> idx;
  size_t i = 0;
  while (i < quads.size()) {
    const TextureId tex = quads[i].texture;
    v.clear();
    idx.clear();
    for (; i < quads.size() && quads[i].texture == tex; ++i) {
      const TextQuad& q = quads[i];
      Color c = q.color;
      c.a *= alpha;
      auto at = [&](float bx, float by, float u, float vv) {
        return Vertex{r.xMin() + bx / scale, r.yMax() - by / scale, u, vv, c};
      };
      const int base = static_cast<int>(v.size());
      v.push_back(at(q.x0, q.y0, q.u0, q.v0));
      v.push_back(at(q.x1, q.y0, q.u1, q.v0));
      v.push_back(at(q.x1, q.y1, q.u1, q.v1));
      v.push_back(at(q.x0, q.y1, q.u0, q.v1));
      for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    if (tex != 0) d.addLocalMesh(tex, v, idx);
  }
}
}  // namespace

TextStyle Text::pixelStyle(float scale, Color color, float textScale) const {
  TextStyle s = style_;
  const float grow = std::max(1.0f, textScale);
  s.size = std::max(1, px(static_cast<float>(style_.size) * grow, scale));
  s.bestFit.minSize = std::max(1, px(static_cast<float>(style_.bestFit.minSize), scale));
  s.bestFit.maxSize =
      std::max(s.bestFit.minSize, px(static_cast<float>(style_.bestFit.maxSize) * grow, scale));
  if (grow > 1.0f && !style_.bestFit.enabled) {
    s.bestFit.enabled = true;
    s.bestFit.minSize = std::max(1, px(static_cast<float>(style_.size), scale));
    s.bestFit.maxSize = std::max(s.bestFit.minSize, s.size);
    s.bestFit.keepLinesOf = s.bestFit.minSize;
  } else if (grow > 1.0f) {
    s.bestFit.keepLinesOf = std::max(1, px(static_cast<float>(style_.bestFit.maxSize), scale));
  }
  s.outline.width =
      style_.outline.width > 0 ? std::max(1, px(static_cast<float>(style_.outline.width), scale)) : 0;
  s.shadow.offset = {std::round(style_.shadow.offset.x * scale), std::round(style_.shadow.offset.y * scale)};
  // Alpha travels separately (emit's alpha) so the outline and shadow fade with the fill.
  s.color = {color.r, color.g, color.b, 1};
  return s;
}

Vec2 Text::preferredSize() {
  if (!object().world()) return {};
  const Canvas* canvas = canvasOf(object());
  const float scale = canvas ? canvas->scale() : 1.0f;
  TextLayout& layout = world().system<TextSystem>().context().layout();
  const TextStyle s = pixelStyle(scale, Color::white(), world().system<TextSystem>().textScale());
  const float wrap = s.wrap ? rect().width * scale : TextLayout::kNoWrap;
  return layout.measure(text_, s, wrap) / scale;
}

void Text::emit(GraphicDraw& d) {
  const Rect r = rect();
  const Color c = drawColor(d.alpha);
  if (text_.empty() || c.a <= 0 || r.width <= 0 || r.height <= 0) return;
  const float scale = d.canvas.scale();
  TextLayout& layout = world().system<TextSystem>().context().layout();
  mesh_.update(layout, text_, pixelStyle(scale, c, world().system<TextSystem>().textScale()),
               r.size() * scale);
  if (translationOnly(d.toCanvas)) {
    mesh_.emit(d.list, d.key, d.toScreen({r.xMin(), r.yMax()}), c.a);
    return;
  }
  const TextLayoutResult& res = mesh_.result();
  const float a = std::min(1.0f, c.a);
  addQuads(d, res.shadow, r, scale, a);
  addQuads(d, res.outline, r, scale, a);
  addQuads(d, res.fill, r, scale, a);
}

}  // namespace bv::ui
