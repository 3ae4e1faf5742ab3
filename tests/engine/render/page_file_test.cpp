#include "engine/render/page_file.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zstd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/render/half_size.h"
#include "engine/render/sprite_atlas.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

// Keeps each texture's pixels as uploaded, so a test sees what reached the device.
class PixelDevice : public RenderDevice {
 public:
  std::map<TextureId, Image> textures;
  TextureId createTexture(const Image& image, bool) override {
    textures[next_] = image;
    return next_++;
  }
  void updateTexture(TextureId id, int x, int y, const Image& px) override {
    Image& t = textures.at(id);
    for (int row = 0; row < px.height; ++row)
      std::copy_n(&px.rgba[static_cast<size_t>(row * px.width) * 4], px.width * 4,
                  &t.rgba[(static_cast<size_t>((y + row) * t.width) + static_cast<size_t>(x)) * 4]);
  }
  void destroyTexture(TextureId id) override { textures.erase(id); }
  Vec2 outputSize() const override { return {100, 100}; }
  void clear(Color) override {}
  void setClip(const ClipRect*) override {}
  void drawTriangles(TextureId, const std::vector<Vertex>&, const std::vector<int>&) override {}
  bool readPixels(Image&) override { return false; }
  void present() override {}

 private:
  TextureId next_ = 1;
};

Image pattern(int w, int h) {
  Image img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<size_t>(w * h) * 4);
  for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<uint8_t>(i * 7 + i / 13);
  return img;
}

std::string put32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

// A page file as the baker writes it: header, then the pixels (`pixels`, default the image's
// own) in one zstd frame with its checksum.
std::string pageBytes(const Image& img, const std::vector<uint8_t>* pixels = nullptr) {
  const std::vector<uint8_t>& px = pixels ? *pixels : img.rgba;
  std::string frame(ZSTD_compressBound(px.size()), '\0');
  ZSTD_CCtx* c = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
  const size_t n = ZSTD_compress2(c, frame.data(), frame.size(), px.data(), px.size());
  ZSTD_freeCCtx(c);
  frame.resize(n);
  return "BVPG" + put32(static_cast<uint32_t>(img.width)) + put32(static_cast<uint32_t>(img.height)) +
         put32(0) + frame;
}

struct PageFiles : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("bv_pages_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  fs::path write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
};

TEST_F(PageFiles, BandsOfAnySizeJoinIntoThePicture) {
  const Image img = pattern(37, 23);
  const fs::path file = write("p.page", pageBytes(img));
  for (int rows : {1, 5, 22, 23, 100}) {
    PageReader reader;
    ASSERT_TRUE(reader.open(file));
    EXPECT_EQ(reader.width(), 37);
    EXPECT_EQ(reader.height(), 23);
    std::vector<uint8_t> joined;
    Image band;
    while (!reader.done()) {
      ASSERT_TRUE(reader.next(band, rows)) << rows;
      EXPECT_EQ(band.width, 37);
      joined.insert(joined.end(), band.rgba.begin(), band.rgba.end());
    }
    EXPECT_EQ(joined, img.rgba) << rows;
    EXPECT_FALSE(reader.next(band, rows)) << "nothing after the last row";
  }
}

TEST_F(PageFiles, BrokenFilesAreRefusedBeforeOrWhileDecoding) {
  const Image img = pattern(16, 16);
  const std::string good = pageBytes(img);
  std::vector<uint8_t> shorter(img.rgba.begin(), img.rgba.end() - 64), longer = img.rgba;
  longer.resize(longer.size() + 64, 9);
  std::string badChecksum = good;
  badChecksum.back() = static_cast<char>(badChecksum.back() ^ 0x55);
  const std::map<std::string, std::string> cases = {
      {"empty", ""},
      {"header only", good.substr(0, 16)},
      {"not a page", "PNG!" + good.substr(4)},
      {"zero width", "BVPG" + put32(0) + good.substr(8)},
      {"fewer pixels than its size", pageBytes(img, &shorter)},
      {"more pixels than its size", pageBytes(img, &longer)},
      {"cut in the middle", good.substr(0, good.size() / 2)},
      {"cut before the checksum", good.substr(0, good.size() - 4)},
      {"wrong checksum", badChecksum},
  };
  for (const auto& [what, bytes] : cases) {
    PageReader reader;
    Image band;
    bool whole = reader.open(write("p.page", bytes));
    while (whole && !reader.done()) whole = reader.next(band, 3);
    EXPECT_FALSE(whole) << what;
    Image page;
    EXPECT_FALSE(loadPageFile(dir / "p.page", page)) << what;
    EXPECT_TRUE(page.empty()) << what;
  }
}

TEST_F(PageFiles, TheAtlasUploadsAPageBandByBandAndDropsABrokenOne) {
  const Image img = pattern(600, 700);  // bands of a megabyte: several of them
  write("good.page", pageBytes(img));
  std::string broken = pageBytes(pattern(600, 700));
  broken.resize(broken.size() - 100);
  write("broken.page", broken);
  for (const char* name : {"good", "broken"})
    write(std::string(name) + ".json", std::string(R"({"page": ")") + name + R"(.page", "size": [600, 700],
        "regions": {")" + name + R"(": {"x": 0, "y": 0, "w": 600, "h": 700, "opaque": [0, 0, 600, 700]}}})");
  auto device = std::make_shared<PixelDevice>();
  SpriteAtlas atlas(device);
  ASSERT_EQ(atlas.loadFolder(dir), 2);
  const auto good = atlas.find("good");
  ASSERT_TRUE(good);
  EXPECT_FALSE(good->placeholder);
  ASSERT_EQ(device->textures.count(good->texture), 1u);
  EXPECT_EQ(device->textures.at(good->texture).rgba, img.rgba);
  const size_t before = device->textures.size();
  const auto bad = atlas.find("broken");
  ASSERT_TRUE(bad);
  EXPECT_TRUE(bad->placeholder);
  EXPECT_FALSE(bad->hasOpaque);
  EXPECT_EQ(device->textures.size(), before + 1) << "only the placeholder's texture is added";
}

// Half size: a 2 x 2 block's colour is weighted by alpha, so a transparent texel lends none;
// an odd last column or row stands alone.
TEST(HalfSize, AveragesBlocksByAlphaAndKeepsOddEdges) {
  Image img;
  img.width = 3;
  img.height = 2;
  img.rgba = {200, 0, 0, 255, 0, 0, 0, 0, 10, 20, 30, 255,   // row 0
              0,   0, 0, 0,   0, 0, 0, 0, 30, 40, 50, 255};  // row 1
  const Image h = halfSize(img);
  ASSERT_EQ(h.width, 2);
  ASSERT_EQ(h.height, 1);
  EXPECT_EQ(std::vector<uint8_t>(h.rgba.begin(), h.rgba.begin() + 4), (std::vector<uint8_t>{200, 0, 0, 64}));
  EXPECT_EQ(std::vector<uint8_t>(h.rgba.begin() + 4, h.rgba.end()), (std::vector<uint8_t>{20, 30, 40, 255}));
}

// A window at half the reference scale reads pages at half size; back at full size they are
// read again, the same pictures with the same texture coordinates on the new textures.
TEST_F(PageFiles, PagesAreReadAtHalfSizeAndAgainWhole) {
  const Image img = pattern(600, 701);  // several bands, an odd last row
  write("p.page", pageBytes(img));
  write("p.json",
        R"({"page": "p.page", "size": [600, 701], "regions": {"p": {"x": 0, "y": 0, "w": 600, "h": 701}}})");
  auto device = std::make_shared<PixelDevice>();
  SpriteAtlas atlas(device);
  ASSERT_EQ(atlas.loadFolder(dir), 1);
  atlas.setHalfSize(true);
  const auto sprite = atlas.find("p");
  ASSERT_TRUE(sprite);
  const Image& half = device->textures.at(sprite->texture);
  EXPECT_EQ(half.width, 300);
  EXPECT_EQ(half.height, 351);
  EXPECT_EQ(half.rgba, halfSize(img).rgba) << "band by band, as the whole picture halved";
  const float u1 = sprite->u1, v1 = sprite->v1;
  atlas.setHalfSize(false);
  EXPECT_EQ(device->textures.size(), 1u) << "the half-size texture is gone";
  EXPECT_EQ(device->textures.at(sprite->texture).rgba, img.rgba);
  EXPECT_EQ(sprite->u1, u1);
  EXPECT_EQ(sprite->v1, v1);
}

}  // namespace
}  // namespace bv
