// The baked atlas against what the renderer and the game rely on: every name they load, regions
// that never touch (so linear filtering cannot bleed), edges repeated into the padding,
// nine-slice insets inside their region, straight alpha without dark fringes, and the tile
// pieces sharing one frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tools/artbake/baked_atlas.h"

namespace bv::test {
namespace {

constexpr int kPadding = 2;

class BakedAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(atlas().problem.empty()) << atlas().problem; }
  static const BakedAtlas& atlas() { return bakedAtlas(); }
};

std::vector<std::string> requiredNames() {
  std::vector<std::string> names = {
      "Tile/face",        "Tile/shadow",    "Icon/coin",      "Icon/star",        "Icon/star_empty",
      "Icon/chest",       "Icon/lock",      "HandGuide",      "HandGuide2",       "Icon/undo",
      "Icon/suggest",     "Icon/shuffle",   "Icon/skip",      "Icon/settings",    "Icon/sound",
      "Icon/sound_off",   "Icon/music",     "Icon/music_off", "Icon/shop",        "Icon/wheel",
      "Icon/gift",        "Icon/video",     "Icon/pause",     "Icon/home",        "Icon/close",
      "Icon/replay",      "Icon/check",     "UI/panel",       "UI/ribbon",        "UI/button_green",
      "UI/button_orange", "UI/button_blue", "UI/button_grey", "UI/button_close",  "UI/bar_bg",
      "UI/bar_fill",      "UI/badge",       "UI/slot_bar",    "UI/slot",          "UI/dim",
      "UI/circle",        "UI/sparkle",     "UI/wheel",       "UI/wheel_pointer", "UI/bg_play",
      "UI/bg_menu",       "UI/toggle_on",   "UI/toggle_off"};
  for (int i = 1; i <= 20; ++i) names.push_back("Sprite/fruits/" + std::to_string(i));
  return names;
}

TEST_F(BakedAtlasTest, HoldsEveryRegionTheGameLoads) {
  std::string missing;
  for (const std::string& name : requiredNames()) {
    if (!atlas().find(name)) missing += " " + name;
  }
  EXPECT_TRUE(missing.empty()) << "missing:" << missing;
}

TEST_F(BakedAtlasTest, RegionsStayOnTheirPageWithPaddingBetween) {
  for (const AtlasPage& page : atlas().pages) {
    for (std::size_t i = 0; i < page.regions.size(); ++i) {
      const AtlasRegion& a = page.regions[i];
      EXPECT_GT(a.w, 0) << a.name;
      EXPECT_GT(a.h, 0) << a.name;
      EXPECT_TRUE(a.x >= kPadding && a.y >= kPadding && a.x + a.w + kPadding <= page.width &&
                  a.y + a.h + kPadding <= page.height)
          << a.name << " with its padding leaves page " << page.name;
      for (std::size_t j = i + 1; j < page.regions.size(); ++j) {
        const AtlasRegion& b = page.regions[j];
        // Padded rectangles may touch but never overlap.
        const bool apart = a.x + a.w + kPadding <= b.x - kPadding || b.x + b.w + kPadding <= a.x - kPadding ||
                           a.y + a.h + kPadding <= b.y - kPadding || b.y + b.h + kPadding <= a.y - kPadding;
        EXPECT_TRUE(apart) << a.name << " and " << b.name << " are closer than two paddings";
      }
    }
  }
}

TEST_F(BakedAtlasTest, PaddingRepeatsTheRegionsOwnEdge) {
  for (const AtlasPage& page : atlas().pages) {
    for (const AtlasRegion& r : page.regions) {
      int wrong = 0;
      for (int y = r.y - kPadding; y < r.y + r.h + kPadding; ++y) {
        for (int x = r.x - kPadding; x < r.x + r.w + kPadding; ++x) {
          if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) continue;
          const Texel& edge = page.at(std::clamp(x, r.x, r.x + r.w - 1), std::clamp(y, r.y, r.y + r.h - 1));
          const Texel& pad = page.at(x, y);
          wrong += pad.r != edge.r || pad.g != edge.g || pad.b != edge.b || pad.a != edge.a;
        }
      }
      EXPECT_EQ(wrong, 0) << r.name << ": padding texels that differ from the nearest edge texel";
    }
  }
}

TEST_F(BakedAtlasTest, NineSliceInsetsAndPivotsFitTheirRegion) {
  const std::vector<std::string> stretched = {
      "UI/panel",       "UI/ribbon", "UI/button_green", "UI/button_orange", "UI/button_blue",
      "UI/button_grey", "UI/bar_bg", "UI/bar_fill",     "UI/slot_bar",      "UI/slot"};
  for (const AtlasPage& page : atlas().pages) {
    for (const AtlasRegion& r : page.regions) {
      const auto [left, top, right, bottom] = r.border;
      EXPECT_TRUE(left >= 0 && top >= 0 && right >= 0 && bottom >= 0) << r.name;
      // A stretchable middle must remain between the insets.
      EXPECT_TRUE(left + right < r.w || left + right == 0) << r.name << " has no middle column";
      EXPECT_TRUE(top + bottom < r.h || top + bottom == 0) << r.name << " has no middle row";
      EXPECT_TRUE(r.pivot[0] >= 0 && r.pivot[0] <= 1 && r.pivot[1] >= 0 && r.pivot[1] <= 1) << r.name;
    }
  }
  for (const std::string& name : stretched) {
    const AtlasRegion* r = atlas().find(name);
    ASSERT_NE(r, nullptr) << name;
    EXPECT_TRUE(r->border[0] > 0 && r->border[2] > 0) << name << " stretches sideways but has no side insets";
  }
}

// Straight alpha is filtered as is: a transparent texel next to a visible one must carry the
// sprite's colour, or every scaled sprite grows a dark rim.
// What draws under an opaque rectangle is never drawn: every texel inside it, and one texel
// around it (linear filtering reaches that far; the padding repeats the region's edge),
// must be fully opaque.
TEST_F(BakedAtlasTest, OpaqueRectanglesHoldOnlyOpaqueTexels) {
  for (const char* name : {"Tile/face", "UI/bg_play", "UI/bg_menu"}) {
    const AtlasRegion* r = atlas().find(name);
    ASSERT_NE(r, nullptr) << name;
    EXPECT_GT(r->opaque[2] * r->opaque[3] * 2, r->w * r->h) << name << " hides most of what is under it";
  }
  for (const AtlasPage& page : atlas().pages)
    for (const AtlasRegion& r : page.regions) {
      const auto [ox, oy, ow, oh] = r.opaque;
      if (ow == 0) continue;
      ASSERT_TRUE(ox >= 0 && oy >= 0 && ox + ow <= r.w && oy + oh <= r.h) << r.name;
      int clear = 0;
      for (int y = std::max(oy - 1, 0); y <= std::min(oy + oh, r.h - 1); ++y)
        for (int x = std::max(ox - 1, 0); x <= std::min(ox + ow, r.w - 1); ++x)
          clear += page.at(r.x + x, r.y + y).a != 255;
      EXPECT_EQ(clear, 0) << r.name;
    }
}

// Nothing is drawn outside a region's content rectangle: every texel there is transparent.
TEST_F(BakedAtlasTest, ContentRectanglesHoldEveryVisibleTexel) {
  for (const AtlasPage& page : atlas().pages)
    for (const AtlasRegion& r : page.regions) {
      const auto [cx, cy, cw, ch] = r.content;
      if (cw < 0) continue;  // the whole region
      int visibleOutside = 0;
      for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
          const bool inside = x >= cx && x < cx + cw && y >= cy && y < cy + ch;
          visibleOutside += !inside && page.at(r.x + x, r.y + y).a != 0;
        }
      EXPECT_EQ(visibleOutside, 0) << r.name;
    }
  const AtlasRegion* face = atlas().find("Tile/face");
  ASSERT_NE(face, nullptr);
  EXPECT_LT(face->content[2] * face->content[3], face->w * face->h) << "the face's margins are left out";
}

TEST_F(BakedAtlasTest, TransparentTexelsNextToLightOnesAreNotBlack) {
  for (const AtlasPage& page : atlas().pages) {
    for (const AtlasRegion& r : page.regions) {
      int fringe = 0;
      for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
          const Texel& t = page.at(x, y);
          if (t.a != 0 || luma(t) > 0.1) continue;
          const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
          for (int k = 0; k < 4; ++k) {
            if (nx[k] < r.x || ny[k] < r.y || nx[k] >= r.x + r.w || ny[k] >= r.y + r.h) continue;
            const Texel& n = page.at(nx[k], ny[k]);
            if (n.a > 0 && luma(n) > 0.4) {
              ++fringe;
              break;
            }
          }
        }
      }
      EXPECT_EQ(fringe, 0) << r.name << ": black transparent texels beside light visible ones";
    }
  }
}

// The board draws face, picture and cover with one transform; that only works if they share
// the frame, and the picture stays on the face's top surface (x 20..236, y 10..226).
TEST_F(BakedAtlasTest, TilePiecesSharePictureFrame) {
  const AtlasRegion* face = atlas().find("Tile/face");
  ASSERT_NE(face, nullptr);
  std::vector<std::string> pieces = {"Tile/shadow", "Tile/highlight"};
  for (int i = 1; i <= 20; ++i) pieces.push_back("Sprite/fruits/" + std::to_string(i));
  for (const std::string& name : pieces) {
    const AtlasRegion* r = atlas().find(name);
    if (!r && name == "Tile/highlight") continue;
    ASSERT_NE(r, nullptr) << name;
    EXPECT_EQ(r->w, face->w) << name;
    EXPECT_EQ(r->h, face->h) << name;
    EXPECT_EQ(r->pivot, face->pivot) << name;
    if (name.rfind("Sprite/", 0) != 0) continue;
    const Picture p = atlas().picture(name);
    for (int y = 0; y < p.h; ++y) {
      for (int x = 0; x < p.w; ++x) {
        if (p.at(x, y).a == 0) continue;
        ASSERT_TRUE(x >= 20 && x < 236 && y >= 10 && y < 226)
            << name << " reaches off the face at " << x << "," << y;
      }
    }
  }
}

// Covered tiles: the cover over the cream face leaves it at 55-60% of its brightness.
TEST_F(BakedAtlasTest, CoverDimsTheFaceToAboutSixtyPercent) {
  const Picture face = atlas().picture("Tile/face"), cover = atlas().picture("Tile/shadow");
  ASSERT_FALSE(face.texels.empty());
  ASSERT_FALSE(cover.texels.empty());
  const Texel& f = face.at(128, 118);
  const Texel& c = cover.at(128, 118);
  const double a = c.a / 255.0;
  const Texel over{static_cast<std::uint8_t>(f.r * (1 - a) + c.r * a),
                   static_cast<std::uint8_t>(f.g * (1 - a) + c.g * a),
                   static_cast<std::uint8_t>(f.b * (1 - a) + c.b * a), 255};
  const double ratio = luma(over) / luma(f);
  EXPECT_GE(ratio, 0.55);
  EXPECT_LE(ratio, 0.62);
}

}  // namespace
}  // namespace bv::test
