#pragma once
// How a piece of UI text looks and sits in its box. Plain values: a style is compared
// as a whole to decide whether text must be laid out again.
//
// Overflow: text that does not fit is not cut or ellipsised. Lines wider than the box
// (wrap off, or one character wider than the box) run past its sides as the horizontal
// alignment puts them, and extra lines run past the top or bottom as the vertical
// alignment puts the block, the way the usual UI engines overflow. Best fit is the
// tool for text that must stay inside its box.

#include <string>

#include "engine/base/math.h"

namespace bv {

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

struct BestFit {
  bool enabled = false;
  int minSize = 10;  // pixels; used (and allowed to overflow) when even this is too big
  int maxSize = 72;
  // Set: no size may break the text into more lines than this size does (text grown
  // for readability keeps its line breaks instead of wrapping into a taller block).
  int keepLinesOf = 0;
  bool operator==(const BestFit&) const = default;
};

struct TextOutline {
  Color color = Color::black();
  int width = 0;  // pixels around every glyph; 0: none
  bool operator==(const TextOutline&) const = default;
};

struct TextShadow {
  Color color{0, 0, 0, 0.5f};
  Vec2 offset{0, 0};  // screen pixels (y down), rounded to whole pixels; (0, 0): none
  bool operator==(const TextShadow&) const = default;
};

struct TextStyle {
  std::string font = "Quicksand-Bold";
  int size = 40;  // pixels (the em size); ignored while best fit is on
  Color color = Color::white();
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  bool wrap = true;
  float lineSpacing = 1.0f;  // times the font's line height
  BestFit bestFit;
  TextOutline outline;
  TextShadow shadow;
  bool richText = true;  // <color=...> tags
  bool operator==(const TextStyle&) const = default;
};

}  // namespace bv
