#pragma once
// Colour tags in UI strings: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=#RGB> or a name
// (<color=Green>, any case, optionally quoted), closed by </color>; tags nest. Anything
// that is not a well-formed tag, including a </color> with nothing open, stays in the
// text as written so a typo shows on screen instead of eating the string.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace bv {

struct StyledText {
  static constexpr int16_t kStyleColor = -1;

  std::vector<char32_t> chars;
  std::vector<int16_t> colors;  // per char: index into palette, or kStyleColor
  std::vector<Color> palette;

  void clear() {
    chars.clear();
    colors.clear();
    palette.clear();
  }
};

// Decodes UTF-8 (bad bytes become U+FFFD) and, when `richText`, strips colour tags into
// per-character palette indices.
void parseRichText(std::string_view text, bool richText, StyledText& out);

// "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name.
std::optional<Color> parseColor(std::string_view value);

}  // namespace bv
