#include <gtest/gtest.h>

#include "engine/platform/sdl/sdl_render_device.h"
#include "engine/platform/sdl/sw_triangle_split.h"

namespace bv {
namespace {

// A page as large as the baked ones, green in its last rows and blue above them.
Image bigPage() {
  Image img;
  img.width = 2048;
  img.height = 1568;
  img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint8_t* p = &img.rgba[static_cast<size_t>(y * img.width + x) * 4];
      const bool low = y >= 1440;
      p[0] = 0, p[1] = low ? 255 : 0, p[2] = low ? 0 : 255, p[3] = 255;
    }
  return img;
}

// A glow turned by a quarter of a right angle over most of a portrait screen, sampling the
// page's last rows: the case that made SDL read outside the page.
std::vector<Vertex> turnedQuad() {
  const float uv[4][2] = {{0.06f, 0.93f}, {0.11f, 0.93f}, {0.11f, 0.98f}, {0.06f, 0.98f}};
  const float xy[4][2] = {{296, 241}, {1019, 476}, {784, 1199}, {61, 964}};
  std::vector<Vertex> v(4);
  for (int i = 0; i < 4; ++i) v[i] = Vertex{xy[i][0], xy[i][1], uv[i][0], uv[i][1], Color{1, 1, 1, 0.75f}};
  return v;
}

const std::vector<int> kQuad = {0, 1, 2, 0, 2, 3};

TEST(SoftwareFill, LargeTurnedQuadSamplesItsOwnTexels) {
  auto device = SdlRenderDevice::createOffscreen(1080, 1920);
  ASSERT_TRUE(device);
  const TextureId page = device->createTexture(bigPage(), false);
  ASSERT_NE(page, 0u);
  device->clear({0, 0, 0, 1});
  device->drawTriangles(page, turnedQuad(), kQuad);
  Image frame;
  ASSERT_TRUE(device->readPixels(frame));
  for (const auto& [x, y] :
       {std::pair{540, 720}, std::pair{300, 700}, std::pair{800, 600}, std::pair{500, 1000}}) {
    const uint8_t* p = &frame.rgba[static_cast<size_t>(y * frame.width + x) * 4];
    EXPECT_EQ(p[0], 0) << x << "," << y;
    EXPECT_NEAR(p[1], 191, 2) << x << "," << y;
    EXPECT_EQ(p[2], 0) << x << "," << y;
  }
}

TEST(SoftwareFill, CutsOnlyWhatWouldOverflow) {
  const std::vector<Vertex> big = turnedQuad();
  std::vector<Vertex> v;
  std::vector<int> idx;
  ASSERT_TRUE(splitForSoftwareFill(big, kQuad, 2048, 1568, v, idx));
  ASSERT_EQ(idx.size() % 3, 0u);
  for (size_t t = 0; t < idx.size(); t += 3)
    EXPECT_FALSE(overflowsSoftwareFill(v[idx[t]], v[idx[t + 1]], v[idx[t + 2]], 2048, 1568));

  // The same quad near the page's origin, a small one, and an upright one of one colour stay whole.
  std::vector<Vertex> nearOrigin = big;
  for (Vertex& q : nearOrigin) q.v -= 0.92f;
  std::vector<Vertex> small = big;
  for (Vertex& q : small) q.x *= 0.1f, q.y *= 0.1f;
  std::vector<Vertex> upright = {
      {0, 0, 0.9f, 0.9f, {}}, {1080, 0, 1, 0.9f, {}}, {1080, 1920, 1, 1, {}}, {0, 1920, 0.9f, 1, {}}};
  for (const auto* mesh : {&nearOrigin, &small, &upright})
    EXPECT_FALSE(splitForSoftwareFill(*mesh, kQuad, 2048, 1568, v, idx));
}

}  // namespace
}  // namespace bv
