#include "engine/render/text/line_breaker.h"

namespace bv {

void breakLines(Font& font, const std::vector<char32_t>& chars, bool wrap, float maxWidth,
                std::vector<LineSpan>& lines, std::vector<int>& penX) {
  lines.clear();
  penX.assign(chars.size(), 0);
  const size_t n = chars.size();
  if (n == 0) return;
  constexpr size_t kNone = static_cast<size_t>(-1);

  size_t i = 0;
  while (true) {
    const size_t begin = i;
    int pen = 0;
    char32_t prev = 0;
    bool hasContent = false;
    size_t contentEnd = begin;  // one past the last non-space character placed
    int contentWidth = 0;
    size_t breakAt = kNone;  // first space of the last run of spaces after content
    int breakWidth = 0;
    bool wrapped = false;

    for (; i < n; ++i) {
      const char32_t c = chars[i];
      if (c == U'\n') break;
      const int start = pen + (prev ? font.kerning(prev, c) : 0);
      const int advance = font.advance(c);
      if (c == U' ') {
        if (hasContent && chars[i - 1] != U' ') {
          breakAt = i;
          breakWidth = contentWidth;
        }
        penX[i] = start;
        pen = start + advance;
        prev = c;
        continue;
      }
      if (wrap && hasContent && static_cast<float>(start + advance) > maxWidth) {
        if (breakAt != kNone) {
          lines.push_back({begin, breakAt, breakWidth});
          i = breakAt;
          while (i < n && chars[i] == U' ') ++i;
        } else {
          lines.push_back({begin, contentEnd, contentWidth});
        }
        wrapped = true;
        break;
      }
      penX[i] = start;
      pen = start + advance;
      prev = c;
      hasContent = true;
      contentEnd = i + 1;
      contentWidth = pen;
    }
    if (wrapped) continue;
    lines.push_back({begin, contentEnd, contentWidth});
    if (i >= n) break;
    ++i;  // past the "\n"; a text ending in one has an empty last line
    if (i == n) {
      lines.push_back({n, n, 0});
      break;
    }
  }
}

}  // namespace bv
