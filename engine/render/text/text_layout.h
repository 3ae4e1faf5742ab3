#pragma once
// Text in a box: styled UTF-8 in, glyph quads out, positioned relative to the box's
// top-left in screen pixels (y down).
//
// Steps: colour tags and UTF-8 into characters; lines by breakLines(); the block of lines
// placed by the vertical alignment and each line by the horizontal one; every glyph
// looked up in the atlas (fill, and the outline glyph when there is an outline), shadow
// quads copied from the outline (or fill) silhouette at the shadow offset. All offsets are
// whole pixels, so a quad drawn at a whole-pixel top-left maps texels 1:1.
//
// Line geometry: a block of n lines is (n - 1) * lineAdvance + the font's height tall,
// lineAdvance = round(lineHeight * lineSpacing); line k's baseline is at
// top + k * lineAdvance + ascent. Alignment offsets are floored, so centred text on an odd
// leftover sits half a pixel left / up rather than blurred.
//
// Best fit: the largest integer size in [minSize, maxSize] whose lines fit the box (binary
// search, taking fit as monotonic in size); minSize when nothing fits (then it overflows).

#include <limits>
#include <string_view>
#include <vector>

#include "engine/render/text/font_library.h"
#include "engine/render/text/glyph_cache.h"
#include "engine/render/text/line_breaker.h"
#include "engine/render/text/rich_text.h"
#include "engine/render/text/text_style.h"

namespace bv {

struct TextQuad {
  TextureId texture = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box pixels
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  Color color;
  int16_t palette = StyledText::kStyleColor;  // fill quads: the tag colour it came from
};

struct TextLine {
  int x = 0;    // left of the line's pen start, in the box
  int top = 0;  // top of the line's ink box
  int baseline = 0;
  int width = 0;
  size_t begin = 0, end = 0;  // characters, as in TextLayoutResult::chars
};

struct TextLayoutResult {
  std::vector<TextQuad> shadow, outline, fill;  // drawn in this order
  std::vector<TextLine> lines;
  std::vector<char32_t> chars;  // the text after tags and decoding
  std::vector<Color> palette;   // colours of the tags
  const Font* font = nullptr;   // nullptr: no font loads, nothing to draw
  int fontSize = 0;             // chosen by best fit, else the style's (clamped)
  Vec2 offset;                  // top-left of the block of lines in the box
  Vec2 size;                    // widest line x block height
  bool fits = true;             // inside the box

  void clear();
};

class TextLayout {
 public:
  static constexpr float kNoWrap = std::numeric_limits<float>::infinity();

  TextLayout(FontLibrary& fonts, GlyphCache& glyphs) : fonts_(fonts), glyphs_(glyphs) {}

  void layout(std::string_view text, const TextStyle& style, Vec2 box, TextLayoutResult& out);
  TextLayoutResult layout(std::string_view text, const TextStyle& style, Vec2 box);

  // Width of the widest line and height of the block at the style's size, wrapping at
  // `wrapWidth` when the style wraps. The empty string measures (0, 0).
  Vec2 measure(std::string_view text, const TextStyle& style, float wrapWidth = kNoWrap);
  // The size best fit picks for this box (the style's size when best fit is off).
  int fitSize(std::string_view text, const TextStyle& style, Vec2 box);

  FontLibrary& fonts() { return fonts_; }
  GlyphCache& glyphs() { return glyphs_; }

 private:
  struct Block {
    Font* font = nullptr;
    int lineAdvance = 0;
    int height = 0;
    int width = 0;
  };
  void prepare(std::string_view text, const TextStyle& style);
  Block breakAt(const TextStyle& style, int size, float wrapWidth);
  int chooseSize(const TextStyle& style, Vec2 box);

  FontLibrary& fonts_;
  GlyphCache& glyphs_;
  StyledText styled_;
  std::vector<LineSpan> spans_;
  std::vector<int> penX_;
};

// Sets the quads' colours from the style (tag colours stay, times the style's alpha).
void recolor(TextLayoutResult& result, const TextStyle& style);

}  // namespace bv
