#pragma once
// The baked atlas as the game sees it: every page's JSON and its pixels, read once per test
// program from the build tree.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bv::test {

struct Texel {
  std::uint8_t r, g, b, a;
};

struct AtlasRegion {
  std::string name;
  std::string page;
  int x = 0, y = 0, w = 0, h = 0;
  std::array<double, 2> pivot{};
  std::array<int, 4> border{};   // left, top, right, bottom
  std::array<int, 4> opaque{};   // x, y, w, h inside the region; all 0 when it has none
  std::array<int, 4> content{};  // x, y, w, h inside the region; w < 0 when it is the whole region
};

struct AtlasPage {
  std::string name;
  int width = 0, height = 0;
  std::vector<Texel> texels;  // straight alpha, row-major
  std::vector<AtlasRegion> regions;

  const Texel& at(int x, int y) const { return texels[static_cast<std::size_t>(y) * width + x]; }
};

// A region's texels cut out of its page.
struct Picture {
  int w = 0, h = 0;
  std::vector<Texel> texels;
  const Texel& at(int x, int y) const { return texels[static_cast<std::size_t>(y) * w + x]; }
};

struct BakedAtlas {
  std::vector<AtlasPage> pages;
  std::string problem;  // why loading failed, empty when it did not

  const AtlasRegion* find(const std::string& name) const;
  Picture picture(const std::string& name) const;
};

// Loaded on first use from the folder the build baked into.
const BakedAtlas& bakedAtlas();

BakedAtlas loadAtlas(const std::string& folder, const std::vector<std::string>& pages);

double luma(const Texel& t);  // Rec. 601, 0..1

}  // namespace bv::test
