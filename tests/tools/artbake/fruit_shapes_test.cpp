// The colour-blind guarantee: the twenty tile pictures stay apart in greyscale.
//
// Each picture is cut to its visible bounds and fitted, aspect kept, into a 64 x 64 grid (the
// way every picture fills the same box on its tile). Two measures per pair:
//   silhouette IoU  - overlap of the outlines; similar outlines read as the same thing at a glance;
//   tone IoU        - the share of the union where both are visible and their grey levels agree
//                     within 0.1; low means the pictures look different in grey even where their
//                     outlines are alike (a round fruit with a white cut face against a dark one).
// A pair passes only when both stay under their limits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/tools/artbake/baked_atlas.h"
#include "tests/tools/tool_runner.h"

namespace bv::test {
namespace {

constexpr int kGrid = 64;
constexpr double kSilhouetteLimit = 0.86;
constexpr double kToneLimit = 0.50;
constexpr double kToneTolerance = 0.10;

struct Shape {
  std::vector<double> cover;  // visible fraction per cell
  std::vector<double> grey;   // mean luma of the visible part
};

Shape shapeOf(const Picture& p, int dx = 0, double darken = 1.0) {
  int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      if (p.at(x, y).a < 128) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  Shape s{std::vector<double>(kGrid * kGrid, 0.0), std::vector<double>(kGrid * kGrid, 0.0)};
  if (x1 < 0) return s;
  const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
  const double scale = static_cast<double>(kGrid) / std::max(bw, bh);
  const double ox = (kGrid - bw * scale) / 2 + dx, oy = (kGrid - bh * scale) / 2;
  constexpr int kSub = 4;
  for (int gy = 0; gy < kGrid; ++gy) {
    for (int gx = 0; gx < kGrid; ++gx) {
      double alpha = 0, grey = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const int px = x0 + static_cast<int>(std::floor((gx + (sx + 0.5) / kSub - ox) / scale));
          const int py = y0 + static_cast<int>(std::floor((gy + (sy + 0.5) / kSub - oy) / scale));
          if (px < x0 || py < y0 || px > x1 || py > y1) continue;
          const Texel& t = p.at(px, py);
          alpha += t.a / 255.0;
          grey += t.a / 255.0 * luma(t) * darken;
        }
      }
      const std::size_t i = static_cast<std::size_t>(gy) * kGrid + gx;
      s.cover[i] = alpha / (kSub * kSub);
      s.grey[i] = alpha > 0 ? grey / alpha : 0.0;
    }
  }
  return s;
}

struct Likeness {
  double silhouette;
  double tone;
};

Likeness compare(const Shape& a, const Shape& b) {
  double both = 0, either = 0, agree = 0;
  for (std::size_t i = 0; i < a.cover.size(); ++i) {
    const bool ina = a.cover[i] > 0.5, inb = b.cover[i] > 0.5;
    either += ina || inb;
    if (!(ina && inb)) continue;
    both += 1;
    agree += std::fabs(a.grey[i] - b.grey[i]) < kToneTolerance;
  }
  if (either == 0) return {1.0, 1.0};
  return {both / either, agree / either};
}

bool alike(Likeness l) { return l.silhouette >= kSilhouetteLimit || l.tone >= kToneLimit; }

std::vector<Shape> fruitShapes() {
  std::vector<Shape> shapes;
  for (int i = 1; i <= 20; ++i)
    shapes.push_back(shapeOf(bakedAtlas().picture("Sprite/fruits/" + std::to_string(i))));
  return shapes;
}

TEST(FruitPictures, EveryPairDiffersInGreyscale) {
  ASSERT_TRUE(bakedAtlas().problem.empty()) << bakedAtlas().problem;
  const std::vector<Shape> shapes = fruitShapes();
  Likeness worstSilhouette{0, 0}, worstTone{0, 0};
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    for (std::size_t j = i + 1; j < shapes.size(); ++j) {
      const Likeness l = compare(shapes[i], shapes[j]);
      EXPECT_FALSE(alike(l)) << "fruits " << i + 1 << " and " << j + 1
                             << " look alike in grey: silhouette IoU " << l.silhouette << ", tone IoU "
                             << l.tone;
      if (l.silhouette > worstSilhouette.silhouette) worstSilhouette = l;
      if (l.tone > worstTone.tone) worstTone = l;
    }
  }
  RecordProperty("worst_silhouette_iou", std::to_string(worstSilhouette.silhouette));
  RecordProperty("worst_tone_iou", std::to_string(worstTone.tone));
}

// The measure itself must flag look-alikes: a picture against a copy nudged sideways or a
// shade darker counts as the same picture.
TEST(FruitPictures, MeasureFlagsNearCopies) {
  ASSERT_TRUE(bakedAtlas().problem.empty()) << bakedAtlas().problem;
  const Picture apple = bakedAtlas().picture("Sprite/fruits/1");
  const Shape original = shapeOf(apple);
  const struct {
    const char* what;
    Shape copy;
  } cases[] = {{"shifted 2 cells", shapeOf(apple, 2)}, {"5% darker", shapeOf(apple, 0, 0.95)}};
  for (const auto& c : cases) EXPECT_TRUE(alike(compare(original, c.copy))) << c.what;
  const Likeness self = compare(original, original);
  EXPECT_DOUBLE_EQ(self.silhouette, 1.0);
  EXPECT_DOUBLE_EQ(self.tone, 1.0);
}

// The pairs this font makes hard (round apple against round tangerine; red, glossy apple against
// tomato) must be refused, baked the same way as the real pictures.
TEST(FruitPictures, MeasureRefusesTheFontsLookAlikes) {
  const ScratchFolder scratch("lookalikes");
  const std::string style = R"("size": [256, 256], "box": [42, 32, 172, 172])";
  const std::string manifest = R"({ "pages": [ { "name": "p", "width": 1024 } ], "regions": [
      { "name": "apple", "emoji": "1F34E", )" +
                               style + R"( },
      { "name": "tangerine", "emoji": "1F34A", )" +
                               style + R"( },
      { "name": "tomato", "emoji": "1F345", )" +
                               style + R"( } ] })";
  const std::string folder = scratch.path().string();
  scratch.write("manifest.json", manifest);
  const ToolRun run = runArtbake("--manifest " + folder + "/manifest.json --out " + folder +
                                 " --emoji-font " + BV_EMOJI_FONT + " --label-font " + BV_LABEL_FONT);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const BakedAtlas baked = loadAtlas(folder, {"p"});
  ASSERT_TRUE(baked.problem.empty()) << baked.problem;
  const Shape apple = shapeOf(baked.picture("apple"));
  const Likeness tangerine = compare(apple, shapeOf(baked.picture("tangerine")));
  const Likeness tomato = compare(apple, shapeOf(baked.picture("tomato")));
  EXPECT_TRUE(alike(tangerine)) << "silhouette " << tangerine.silhouette << ", tone " << tangerine.tone;
  EXPECT_TRUE(alike(tomato)) << "silhouette " << tomato.silhouette << ", tone " << tomato.tone;
}

}  // namespace
}  // namespace bv::test
