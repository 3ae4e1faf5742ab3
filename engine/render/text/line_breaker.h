#pragma once
// Splits a run of characters into lines for one font: at "\n" always and, with wrap on,
// greedily at spaces so no line is wider than the box. A word wider than the box on its
// own is broken between characters (at least one per line, so it always progresses).
// Spaces where a line breaks are dropped; trailing spaces never count towards a line's
// width, so they cannot push a line over or off centre. Widths are pen advances with
// kerning, in whole pixels.

#include <cstddef>
#include <vector>

#include "engine/render/text/font.h"

namespace bv {

struct LineSpan {
  size_t begin = 0, end = 0;  // characters drawn on the line: [begin, end)
  int width = 0;
};

// `penX[i]` receives each drawn character's pen position relative to its line's start.
void breakLines(Font& font, const std::vector<char32_t>& chars, bool wrap, float maxWidth,
                std::vector<LineSpan>& lines, std::vector<int>& penX);

}  // namespace bv
