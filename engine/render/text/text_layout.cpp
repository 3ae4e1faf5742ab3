#include "engine/render/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bv {
namespace {

// Boxes and offsets far past any screen would only overflow the integer pixel maths.
constexpr float kMaxExtent = 1.0e6f;

float sane(float v) { return std::isfinite(v) && v > 0 ? std::min(v, kMaxExtent) : 0.0f; }

int pixelOffset(float v) {
  return std::isfinite(v) ? static_cast<int>(std::lround(std::clamp(v, -kMaxExtent, kMaxExtent))) : 0;
}

int clampSize(int size) { return std::clamp(size, FontLibrary::kMinPixelSize, FontLibrary::kMaxPixelSize); }

float alignFactor(HAlign a) { return a == HAlign::Left ? 0.0f : a == HAlign::Center ? 0.5f : 1.0f; }
float alignFactor(VAlign a) { return a == VAlign::Top ? 0.0f : a == VAlign::Middle ? 0.5f : 1.0f; }

int place(float box, int extent, float factor) {
  return static_cast<int>(std::floor((box - static_cast<float>(extent)) * factor));
}

TextQuad quadFor(const CachedGlyph& g, int penX, int baseline, int dx, int dy) {
  TextQuad q;
  q.texture = g.texture;
  q.x0 = static_cast<float>(penX + g.left + dx);
  q.y0 = static_cast<float>(baseline + g.top + dy);
  q.x1 = q.x0 + static_cast<float>(g.width);
  q.y1 = q.y0 + static_cast<float>(g.height);
  q.u0 = g.u0;
  q.v0 = g.v0;
  q.u1 = g.u1;
  q.v1 = g.v1;
  return q;
}

// Draw calls batch by texture; within one layer glyph order does not matter.
void groupByTexture(std::vector<TextQuad>& quads) {
  std::stable_sort(quads.begin(), quads.end(),
                   [](const TextQuad& a, const TextQuad& b) { return a.texture < b.texture; });
}

}  // namespace

void TextLayoutResult::clear() {
  shadow.clear();
  outline.clear();
  fill.clear();
  lines.clear();
  chars.clear();
  palette.clear();
  font = nullptr;
  fontSize = 0;
  offset = {};
  size = {};
  fits = true;
}

void recolor(TextLayoutResult& r, const TextStyle& style) {
  for (TextQuad& q : r.fill) {
    if (q.palette >= 0 && static_cast<size_t>(q.palette) < r.palette.size()) {
      q.color = r.palette[static_cast<size_t>(q.palette)];
      q.color.a *= style.color.a;
    } else {
      q.color = style.color;
    }
  }
  for (TextQuad& q : r.outline) q.color = style.outline.color;
  for (TextQuad& q : r.shadow) q.color = style.shadow.color;
}

void TextLayout::prepare(std::string_view text, const TextStyle& style) {
  parseRichText(text, style.richText, styled_);
  // Tabs read as spaces; other control characters have no glyph and would only draw boxes.
  size_t out = 0;
  for (size_t i = 0; i < styled_.chars.size(); ++i) {
    char32_t c = styled_.chars[i];
    if (c == U'\t') c = U' ';
    if ((c < 0x20 && c != U'\n') || c == 0x7F) continue;
    styled_.chars[out] = c;
    styled_.colors[out] = styled_.colors[i];
    ++out;
  }
  styled_.chars.resize(out);
  styled_.colors.resize(out);
}

TextLayout::Block TextLayout::breakAt(const TextStyle& style, int size, float wrapWidth) {
  Block b;
  b.font = fonts_.get(style.font, size);
  if (!b.font) return b;
  breakLines(*b.font, styled_.chars, style.wrap, wrapWidth, spans_, penX_);
  const FontMetrics& m = b.font->metrics();
  const float spacing = std::isfinite(style.lineSpacing) ? std::clamp(style.lineSpacing, 0.0f, 10.0f) : 1.0f;
  b.lineAdvance = std::max(1, static_cast<int>(std::lround(static_cast<float>(m.lineHeight) * spacing)));
  b.height = spans_.empty() ? 0 : static_cast<int>(spans_.size() - 1) * b.lineAdvance + m.height;
  for (const LineSpan& s : spans_) b.width = std::max(b.width, s.width);
  return b;
}

int TextLayout::chooseSize(const TextStyle& style, Vec2 box) {
  if (!style.bestFit.enabled) return clampSize(style.size);
  int lo = clampSize(style.bestFit.minSize);
  int hi = clampSize(style.bestFit.maxSize);
  if (lo > hi) std::swap(lo, hi);
  size_t maxLines = std::numeric_limits<size_t>::max();
  if (style.bestFit.keepLinesOf > 0) {
    breakAt(style, clampSize(style.bestFit.keepLinesOf), box.x);
    maxLines = std::max<size_t>(1, spans_.size());
  }
  while (lo < hi) {
    const int mid = lo + (hi - lo + 1) / 2;
    const Block b = breakAt(style, mid, box.x);
    if (static_cast<float>(b.width) <= box.x && static_cast<float>(b.height) <= box.y &&
        spans_.size() <= maxLines) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

int TextLayout::fitSize(std::string_view text, const TextStyle& style, Vec2 box) {
  prepare(text, style);
  return chooseSize(style, {sane(box.x), sane(box.y)});
}

Vec2 TextLayout::measure(std::string_view text, const TextStyle& style, float wrapWidth) {
  prepare(text, style);
  const float width =
      std::isnan(wrapWidth) ? kNoWrap : std::max(0.0f, wrapWidth);  // infinity: one line per "\n"
  const Block b = breakAt(style, clampSize(style.size), width);
  return {static_cast<float>(b.width), static_cast<float>(b.height)};
}

TextLayoutResult TextLayout::layout(std::string_view text, const TextStyle& style, Vec2 box) {
  TextLayoutResult r;
  layout(text, style, box, r);
  return r;
}

void TextLayout::layout(std::string_view text, const TextStyle& style, Vec2 boxIn, TextLayoutResult& out) {
  out.clear();
  const Vec2 box{sane(boxIn.x), sane(boxIn.y)};
  prepare(text, style);
  out.fontSize = chooseSize(style, box);
  const Block b = breakAt(style, out.fontSize, box.x);
  out.chars = styled_.chars;
  out.palette = styled_.palette;
  if (!b.font) return;
  Font& font = *b.font;
  out.font = &font;
  out.size = {static_cast<float>(b.width), static_cast<float>(b.height)};
  out.fits = out.size.x <= box.x && out.size.y <= box.y;
  const int top = place(box.y, b.height, alignFactor(style.vAlign));
  out.offset = {static_cast<float>(place(box.x, b.width, alignFactor(style.hAlign))),
                static_cast<float>(top)};

  const int outline = std::clamp(style.outline.width, 0, GlyphCache::kMaxOutline);
  const int shadowX = pixelOffset(style.shadow.offset.x);
  const int shadowY = pixelOffset(style.shadow.offset.y);
  const bool shadow = shadowX != 0 || shadowY != 0;
  const int ascent = font.metrics().ascent;

  for (size_t li = 0; li < spans_.size(); ++li) {
    const LineSpan& s = spans_[li];
    TextLine line;
    line.width = s.width;
    line.x = place(box.x, s.width, alignFactor(style.hAlign));
    line.top = top + static_cast<int>(li) * b.lineAdvance;
    line.baseline = line.top + ascent;
    line.begin = s.begin;
    line.end = s.end;
    out.lines.push_back(line);

    for (size_t i = s.begin; i < s.end; ++i) {
      const char32_t c = styled_.chars[i];
      if (c == U' ') continue;
      const int pen = line.x + penX_[i];
      const CachedGlyph& fill = glyphs_.get(font, c, 0);
      if (fill.texture) {
        TextQuad q = quadFor(fill, pen, line.baseline, 0, 0);
        q.palette = styled_.colors[i];
        out.fill.push_back(q);
      }
      const CachedGlyph* silhouette = &fill;
      if (outline > 0) {
        const CachedGlyph& ring = glyphs_.get(font, c, outline);
        if (ring.texture) out.outline.push_back(quadFor(ring, pen, line.baseline, 0, 0));
        silhouette = &ring;
      }
      if (shadow && silhouette->texture)
        out.shadow.push_back(quadFor(*silhouette, pen, line.baseline, shadowX, shadowY));
    }
  }
  groupByTexture(out.shadow);
  groupByTexture(out.outline);
  groupByTexture(out.fill);
  recolor(out, style);
}

}  // namespace bv
