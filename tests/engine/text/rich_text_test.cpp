#include "engine/render/text/rich_text.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/text/utf8.h"

namespace bv {
namespace {

std::string visible(const StyledText& t) {
  std::string s;
  for (char32_t c : t.chars) utf8::append(c, s);
  return s;
}

// One letter per character: '.' for the style's colour, else the tag colour's first
// channel that is set: 'r', 'g' or 'b' (white as 'w').
std::string colorsOf(const StyledText& t) {
  std::string s;
  for (int16_t i : t.colors) {
    if (i == StyledText::kStyleColor) {
      s += '.';
      continue;
    }
    const Color c = t.palette.at(static_cast<size_t>(i));
    s += (c.r > 0.9f && c.g > 0.9f) ? 'w' : c.r > 0.9f ? 'r' : c.g > 0.4f ? 'g' : 'b';
  }
  return s;
}

struct TagCase {
  const char* input;
  const char* text;
  const char* colors;  // nullptr: every character in the style's colour
};

TEST(RichText, ColourTagsNestAndAnythingMalformedStaysLiteral) {
  const TagCase cases[] = {
      {"<color=#FF0000>Red</color> x", "Red x", "rrr.."},
      {"<color=Green>go</color>", "go", "gg"},
      {"<COLOR=\"#00f\">b</COLOR>", "b", "b"},
      {"<color=#ff0000>a<color=blue>b</color>c</color>d", "abcd", "rbr."},
      {"<color=#FF0000>unclosed", "unclosed", "rrrrrrrr"},
      {"a</color>b", "a</color>b", nullptr},
      {"<color=#GG0000>x", "<color=#GG0000>x", nullptr},
      {"<color=nocolour>x", "<color=nocolour>x", nullptr},
      {"<color=#FF0000 x", "<color=#FF0000 x", nullptr},
      {"1 < 2 > 0", "1 < 2 > 0", nullptr},
      {"<b>bold</b>", "<b>bold</b>", nullptr},
  };
  StyledText out;
  for (const TagCase& c : cases) {
    parseRichText(c.input, true, out);
    EXPECT_EQ(visible(out), c.text) << c.input;
    EXPECT_EQ(colorsOf(out), c.colors ? std::string(c.colors) : std::string(out.chars.size(), '.'))
        << c.input;
  }
}

TEST(RichText, OffKeepsTagsAsTextAndHexKeepsAlpha) {
  StyledText out;
  parseRichText("<color=red>x</color>", false, out);
  EXPECT_EQ(visible(out), "<color=red>x</color>");
  EXPECT_TRUE(out.palette.empty());

  const auto c = parseColor("#11223380");
  ASSERT_TRUE(c);
  EXPECT_NEAR(c->r, 0x11 / 255.0f, 1e-6);
  EXPECT_NEAR(c->a, 0x80 / 255.0f, 1e-6);
  EXPECT_FALSE(parseColor("#1234"));
  EXPECT_FALSE(parseColor(""));
}

}  // namespace
}  // namespace bv
