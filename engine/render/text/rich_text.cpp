#include "engine/render/text/rich_text.h"

#include <array>
#include <cctype>

#include "engine/render/text/utf8.h"

namespace bv {
namespace {

struct NamedColor {
  std::string_view name;
  uint32_t rgb;
};

// The usual rich-text names (HTML values, so "green" is the darker #008000 and "lime" the bright one).
constexpr std::array<NamedColor, 20> kNames{
    {{"black", 0x000000},   {"white", 0xFFFFFF}, {"red", 0xFF0000},    {"green", 0x008000},
     {"lime", 0x00FF00},    {"blue", 0x0000FF},  {"yellow", 0xFFFF00}, {"orange", 0xFFA500},
     {"purple", 0x800080},  {"cyan", 0x00FFFF},  {"aqua", 0x00FFFF},   {"magenta", 0xFF00FF},
     {"fuchsia", 0xFF00FF}, {"grey", 0x808080},  {"gray", 0x808080},   {"brown", 0xA52A2A},
     {"pink", 0xFFC0CB},    {"gold", 0xFFD700},  {"navy", 0x000080},   {"teal", 0x008080}}};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color> parseHex(std::string_view hex) {
  int digits[8];
  if (hex.size() != 3 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
  for (size_t i = 0; i < hex.size(); ++i)
    if ((digits[i] = hexValue(hex[i])) < 0) return std::nullopt;
  auto channel = [&](size_t i) { return static_cast<float>(digits[i] * 16 + digits[i + 1]) / 255.0f; };
  if (hex.size() == 3) {
    return Color{digits[0] * 17 / 255.0f, digits[1] * 17 / 255.0f, digits[2] * 17 / 255.0f, 1};
  }
  return Color{channel(0), channel(2), channel(4), hex.size() == 8 ? channel(6) : 1.0f};
}

int16_t paletteIndex(StyledText& out, Color c) {
  for (size_t i = 0; i < out.palette.size(); ++i)
    if (out.palette[i] == c) return static_cast<int16_t>(i);
  // Past any sane number of distinct colours the last one is reused rather than overflowing.
  if (out.palette.size() >= 4096) return static_cast<int16_t>(out.palette.size() - 1);
  out.palette.push_back(c);
  return static_cast<int16_t>(out.palette.size() - 1);
}

// Length of a well-formed tag at text[pos] ('<'), with its colour for an opening tag.
size_t matchTag(std::string_view text, size_t pos, bool& closing, Color& color) {
  const size_t end = text.find('>', pos);
  if (end == std::string_view::npos) return 0;
  const std::string_view body = text.substr(pos + 1, end - pos - 1);
  if (equalsIgnoreCase(body, "/color")) {
    closing = true;
    return end - pos + 1;
  }
  constexpr std::string_view kOpen = "color=";
  if (body.size() <= kOpen.size() || !equalsIgnoreCase(body.substr(0, kOpen.size()), kOpen)) return 0;
  std::string_view value = body.substr(kOpen.size());
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  const auto parsed = parseColor(value);
  if (!parsed) return 0;
  closing = false;
  color = *parsed;
  return end - pos + 1;
}

}  // namespace

std::optional<Color> parseColor(std::string_view value) {
  if (value.empty()) return std::nullopt;
  if (value.front() == '#') return parseHex(value.substr(1));
  for (const auto& n : kNames)
    if (equalsIgnoreCase(value, n.name))
      return Color{((n.rgb >> 16) & 0xFF) / 255.0f, ((n.rgb >> 8) & 0xFF) / 255.0f, (n.rgb & 0xFF) / 255.0f,
                   1};
  return std::nullopt;
}

void parseRichText(std::string_view text, bool richText, StyledText& out) {
  out.clear();
  out.chars.reserve(text.size());
  out.colors.reserve(text.size());
  std::vector<int16_t> stack;
  size_t pos = 0;
  while (pos < text.size()) {
    if (richText && text[pos] == '<') {
      bool closing = false;
      Color color;
      const size_t len = matchTag(text, pos, closing, color);
      if (len > 0 && !(closing && stack.empty())) {
        if (closing) {
          stack.pop_back();
        } else {
          stack.push_back(paletteIndex(out, color));
        }
        pos += len;
        continue;
      }
    }
    out.chars.push_back(utf8::next(text, pos));
    out.colors.push_back(stack.empty() ? StyledText::kStyleColor : stack.back());
  }
}

}  // namespace bv
