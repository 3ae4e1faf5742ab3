#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "engine/render/text/utf8.h"
#include "text_test_util.h"

namespace bv {
namespace {

std::string lineText(const TextLayoutResult& r, const TextLine& l) {
  std::string s;
  for (size_t i = l.begin; i < l.end; ++i) utf8::append(r.chars[i], s);
  return s;
}

struct Layout : ::testing::Test {
  test::TextRig rig;
  TextStyle style;
  Font& font() { return rig.font(style.size, style.font.c_str()); }
  int width(const std::string& s) { return static_cast<int>(rig.layout().measure(s, style).x); }
  int lineAdvance() { return static_cast<int>(std::lround(font().metrics().lineHeight * style.lineSpacing)); }
};

TEST_F(Layout, AlignmentPlacesEachLineAndTheBlockInTheBox) {
  struct Case {
    HAlign h;
    VAlign v;
    float fx, fy;  // share of the leftover space before the text
  };
  const Case cases[] = {{HAlign::Left, VAlign::Top, 0, 0},          {HAlign::Center, VAlign::Top, 0.5f, 0},
                        {HAlign::Right, VAlign::Top, 1, 0},         {HAlign::Left, VAlign::Middle, 0, 0.5f},
                        {HAlign::Center, VAlign::Middle, .5f, .5f}, {HAlign::Right, VAlign::Middle, 1, 0.5f},
                        {HAlign::Left, VAlign::Bottom, 0, 1},       {HAlign::Center, VAlign::Bottom, 0.5f, 1},
                        {HAlign::Right, VAlign::Bottom, 1, 1}};
  const std::vector<std::vector<std::string>> texts = {{"Level 12"}, {"Level 12", "Tap to play!"}};
  const Vec2 box{401, 300};
  style.size = 48;
  const FontMetrics m = font().metrics();
  for (const auto& lines : texts) {
    std::string text = lines[0];
    if (lines.size() > 1) text += "\n" + lines[1];
    const int blockH = static_cast<int>(lines.size() - 1) * lineAdvance() + m.height;
    for (const Case& c : cases) {
      style.hAlign = c.h;
      style.vAlign = c.v;
      const TextLayoutResult r = rig.layout().layout(text, style, box);
      SCOPED_TRACE(::testing::Message() << text << " h" << int(c.h) << " v" << int(c.v));
      ASSERT_EQ(r.lines.size(), lines.size());
      const int top = static_cast<int>(std::floor((box.y - blockH) * c.fy));
      for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& l = r.lines[i];
        EXPECT_EQ(l.width, width(lines[i]));
        EXPECT_EQ(l.x, static_cast<int>(std::floor((box.x - l.width) * c.fx)));
        EXPECT_EQ(l.top, top + static_cast<int>(i) * lineAdvance());
        EXPECT_EQ(l.baseline, l.top + m.ascent);
      }
      if (c.h == HAlign::Right) {
        EXPECT_EQ(r.lines[0].x + r.lines[0].width, 401);
      }
      if (c.v == VAlign::Bottom) {
        EXPECT_EQ(r.lines.back().top + m.height, 300);
      }
      EXPECT_EQ(r.offset.y, static_cast<float>(top));
      EXPECT_TRUE(r.fits);
    }
  }
}

TEST_F(Layout, WrapsAtSpacesSoNoLineIsWiderThanTheBoxAndEachLineIsFull) {
  const std::string sentence =
      "Match three tiles of the same kind to clear them from the board before the bar fills up completely";
  style.size = 40;
  for (float boxWidth : {260.0f, 300.0f, 520.5f}) {
    const TextLayoutResult r = rig.layout().layout(sentence, style, {boxWidth, 1000});
    SCOPED_TRACE(boxWidth);
    ASSERT_GT(r.lines.size(), 1u);
    std::string joined;
    for (size_t i = 0; i < r.lines.size(); ++i) {
      const std::string text = lineText(r, r.lines[i]);
      EXPECT_LE(r.lines[i].width, boxWidth) << text;
      EXPECT_EQ(r.lines[i].width, width(text));
      EXPECT_NE(text.front(), ' ');
      EXPECT_NE(text.back(), ' ');
      if (i + 1 < r.lines.size()) {
        // Greedy: the next word would not have fitted.
        const std::string next = lineText(r, r.lines[i + 1]);
        EXPECT_GT(width(text + " " + next.substr(0, next.find(' '))), boxWidth) << text;
      }
      joined += (i ? " " : "") + text;
    }
    EXPECT_EQ(joined, sentence);
  }
}

TEST_F(Layout, AWordWiderThanTheBoxBreaksBetweenCharacters) {
  style.size = 40;
  const std::string word = "Brightvaletilesmatchmania";
  const TextLayoutResult r = rig.layout().layout("Go " + word + " now", style, {150, 1000});
  std::string joined;
  for (const TextLine& l : r.lines) {
    EXPECT_LE(l.width, 150) << lineText(r, l);
    EXPECT_GT(l.end, l.begin);
    joined += lineText(r, l) + "|";
  }
  EXPECT_EQ(joined.substr(0, 3), "Go|") << joined;
  std::string letters = joined.substr(3);
  std::erase(letters, '|');
  EXPECT_EQ(letters, word + "now");
  EXPECT_GE(r.lines.size(), 4u);

  // Narrower than a single character: one per line, drawn past the box.
  const TextLayoutResult tiny = rig.layout().layout("WW", style, {5, 1000});
  ASSERT_EQ(tiny.lines.size(), 2u);
  EXPECT_FALSE(tiny.fits);
}

TEST_F(Layout, NewlinesAndSpacingWithoutWrapping) {
  style.wrap = false;
  style.size = 32;
  const TextLayoutResult r =
      rig.layout().layout("one\n\nthree is a long line that overflows\n", style, {100, 50});
  ASSERT_EQ(r.lines.size(), 4u);
  EXPECT_EQ(lineText(r, r.lines[1]), "");
  EXPECT_EQ(r.lines[1].width, 0);
  EXPECT_EQ(lineText(r, r.lines[2]), "three is a long line that overflows");
  EXPECT_GT(r.lines[2].width, 100);
  EXPECT_FALSE(r.fits);
  for (size_t i = 1; i < r.lines.size(); ++i)
    EXPECT_EQ(r.lines[i].baseline - r.lines[i - 1].baseline, lineAdvance());

  style.lineSpacing = 1.5f;
  const TextLayoutResult spaced = rig.layout().layout("a\nb\r\nc", style, {100, 500});
  ASSERT_EQ(spaced.lines.size(), 3u);
  EXPECT_EQ(lineText(spaced, spaced.lines[1]), "b");
  EXPECT_EQ(spaced.lines[2].baseline - spaced.lines[0].baseline, 2 * lineAdvance());
  EXPECT_EQ(spaced.size.y, 2 * lineAdvance() + font().metrics().height);
}

TEST_F(Layout, MeasureCountsAdvancesKerningAndLines) {
  style.size = 40;
  EXPECT_EQ(rig.layout().measure("", style), Vec2(0, 0));
  const int h = font().metrics().height;
  EXPECT_EQ(rig.layout().measure(" ", style), Vec2(0, static_cast<float>(h)))
      << "trailing spaces do not count";
  EXPECT_EQ(rig.layout().measure("\n", style).y, static_cast<float>(lineAdvance() + h));
  EXPECT_EQ(width("AV"), font().advance('A') + font().advance('V') + font().kerning('A', 'V'));
  EXPECT_LT(width("AV"), font().advance('A') + font().advance('V'));
  EXPECT_EQ(width("ab"), width("a") + width("b"));
  // Wrapping measure: as wide as the widest wrapped line.
  const Vec2 wrapped = rig.layout().measure("tap here to start", style, 140);
  EXPECT_LE(wrapped.x, 140);
  EXPECT_GT(wrapped.y, static_cast<float>(h));
}

TEST_F(Layout, BestFitPicksTheLargestSizeThatFits) {
  const std::string text = "Level complete! You earned three stars";
  style.bestFit = {true, 12, 90};
  struct Case {
    Vec2 box;
    bool wrap;
  };
  for (const Case& c :
       {Case{{300, 60}, true}, Case{{300, 60}, false}, Case{{500, 400}, true}, Case{{700, 130}, true}}) {
    style.wrap = c.wrap;
    const TextLayoutResult r = rig.layout().layout(text, style, c.box);
    SCOPED_TRACE(::testing::Message()
                 << c.box.x << "x" << c.box.y << " wrap " << c.wrap << " size " << r.fontSize);
    auto fitsAt = [&](int size) {
      TextStyle at = style;
      at.size = size;
      const Vec2 m = rig.layout().measure(text, at, c.box.x);
      return m.x <= c.box.x && m.y <= c.box.y;
    };
    EXPECT_TRUE(fitsAt(r.fontSize));
    EXPECT_TRUE(r.fits);
    if (r.fontSize < 90) {
      EXPECT_FALSE(fitsAt(r.fontSize + 1));
    }
    EXPECT_EQ(rig.layout().fitSize(text, style, c.box), r.fontSize);
    EXPECT_EQ(r.font->pixelSize(), r.fontSize);
  }
  style.wrap = true;
  EXPECT_EQ(rig.layout().layout("Hi", style, {2000, 2000}).fontSize, 90);
  const TextLayoutResult tooSmall = rig.layout().layout(text, style, {20, 10});
  EXPECT_EQ(tooSmall.fontSize, 12);
  EXPECT_FALSE(tooSmall.fits);
}

TEST_F(Layout, BestFitCanKeepTheLineBreaksOfASize) {
  // "First Steps" on one line at 30 px; larger sizes fitting the tall box only by wrapping
  // are refused, so grown text shrinks back to one line instead.
  const std::string text = "First Steps";
  style.wrap = true;
  style.size = 30;
  const float oneLine = rig.layout().measure(text, style).x;
  const Vec2 box{oneLine + 4, 400};
  style.bestFit = {true, 30, 60};
  const TextLayoutResult free = rig.layout().layout(text, style, box);
  EXPECT_GT(free.lines.size(), 1u) << "without the rule the tall box takes a larger, wrapped size";
  style.bestFit.keepLinesOf = 30;
  const TextLayoutResult kept = rig.layout().layout(text, style, box);
  EXPECT_EQ(kept.lines.size(), 1u);
  EXPECT_TRUE(kept.fits);
  EXPECT_GE(kept.fontSize, 30);
  EXPECT_LT(kept.fontSize, free.fontSize);
}

TEST_F(Layout, InvalidUtf8DrawsReplacementGlyphs) {
  const std::string bytes =
      "A\xFF\xC3"
      "B\xE2\x82";
  auto block = std::make_unique<char[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), block.get());
  const TextLayoutResult r =
      rig.layout().layout(std::string_view(block.get(), bytes.size()), style, {500, 100});
  EXPECT_EQ(r.chars,
            (std::vector<char32_t>{'A', utf8::kReplacement, utf8::kReplacement, 'B', utf8::kReplacement}));
  EXPECT_EQ(r.fill.size(), 5u) << "the font's missing-glyph box stands in for U+FFFD";
}

TEST_F(Layout, QuadsSitOnWholePixelsInAnyBoxAndCarryTheirColours) {
  style.hAlign = HAlign::Center;
  style.vAlign = VAlign::Middle;
  style.outline = {Color{0, 0, 0, 1}, 3};
  style.shadow = {Color{0, 0, 0, 0.5f}, {2.4f, 3.6f}};
  style.color = {1, 1, 1, 0.5f};
  const TextLayoutResult r = rig.layout().layout("<color=#FF0000>Red</color> fox", style, {301.7f, 99.3f});
  ASSERT_EQ(r.fill.size(), 6u);
  EXPECT_EQ(r.outline.size(), 6u);
  EXPECT_EQ(r.shadow.size(), 6u);
  for (const auto* layer : {&r.fill, &r.outline, &r.shadow})
    for (const TextQuad& q : *layer)
      for (float v : {q.x0, q.y0, q.x1, q.y1}) EXPECT_EQ(v, std::floor(v));
  int red = 0;
  for (const TextQuad& q : r.fill) red += q.color == Color{1, 0, 0, 0.5f};
  EXPECT_EQ(red, 3);
  for (const TextQuad& q : r.shadow) EXPECT_EQ(q.color, style.shadow.color);
  // The shadow is the outlined silhouette moved by the rounded offset.
  std::vector<std::pair<float, float>> rings, shadows;
  for (const TextQuad& q : r.outline) rings.push_back({q.x0 + 2, q.y0 + 4});
  for (const TextQuad& q : r.shadow) shadows.push_back({q.x0, q.y0});
  std::sort(rings.begin(), rings.end());
  std::sort(shadows.begin(), shadows.end());
  EXPECT_EQ(rings, shadows);
}

TEST_F(Layout, NonsenseSizesAndBoxesAreClampedRatherThanFatal) {
  constexpr float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Vec2 box;
    std::function<void(TextStyle&)> tweak;
  };
  const Case cases[] = {
      {"nan box", {nan, nan}, [](TextStyle&) {}},
      {"infinite box", {inf, inf}, [](TextStyle& s) { s.vAlign = VAlign::Bottom; }},
      {"huge centred box", {1e30f, 1e30f}, [](TextStyle& s) { s.hAlign = HAlign::Center; }},
      {"negative box", {-50, -50}, [](TextStyle& s) { s.hAlign = HAlign::Right; }},
      {"size 0", {200, 50}, [](TextStyle& s) { s.size = 0; }},
      {"size huge", {200, 50}, [](TextStyle& s) { s.size = 100000; }},
      {"best fit reversed",
       {200, 50},
       [](TextStyle& s) {
         s.bestFit = {true, 60, -5};
       }},
      {"nan spacing", {200, 50}, [](TextStyle& s) { s.lineSpacing = nan; }},
      {"negative spacing", {200, 50}, [](TextStyle& s) { s.lineSpacing = -3; }},
      {"outline huge", {200, 50}, [](TextStyle& s) { s.outline.width = 100000; }},
      {"shadow far",
       {200, 50},
       [](TextStyle& s) {
         s.shadow.offset = {1e30f, -inf};
       }},
  };
  for (const Case& c : cases) {
    TextStyle s;
    s.size = 24;
    c.tweak(s);
    const TextLayoutResult r = rig.layout().layout("Two words\nand more", s, c.box);
    EXPECT_GE(r.lines.size(), 2u) << c.what;
    EXPECT_GE(r.fontSize, FontLibrary::kMinPixelSize) << c.what;
    EXPECT_LE(r.fontSize, FontLibrary::kMaxPixelSize) << c.what;
    for (const TextLine& l : r.lines) EXPECT_GE(l.baseline - l.top, 0) << c.what;
  }
}

}  // namespace
}  // namespace bv
