#pragma once
// Shared by the text tests: a device that keeps its textures in memory (so the atlas can
// be read back) and records draws, and a context over the real fonts.

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/render_device.h"
#include "engine/render/text/text_system.h"

namespace bv::test {

class MemoryDevice : public RenderDevice {
 public:
  struct Draw {
    TextureId texture;
    std::vector<Vertex> vertices;
  };
  std::map<TextureId, Image> textures;
  std::vector<Draw> draws;
  int creates = 0, updates = 0, destroys = 0;
  bool failCreate = false;

  TextureId createTexture(const Image& image, bool) override {
    if (failCreate) return 0;
    ++creates;
    textures[next_] = image;
    return next_++;
  }
  void updateTexture(TextureId id, int x, int y, const Image& px) override {
    ++updates;
    Image& t = textures.at(id);
    for (int r = 0; r < px.height; ++r)
      std::copy_n(&px.rgba[static_cast<size_t>(r * px.width) * 4], px.width * 4,
                  &t.rgba[(static_cast<size_t>(y + r) * t.width + x) * 4]);
  }
  void destroyTexture(TextureId id) override {
    ++destroys;
    textures.erase(id);
  }
  Vec2 outputSize() const override { return {1024, 1024}; }
  void clear(Color) override {}
  void setClip(const ClipRect*) override {}
  void drawTriangles(TextureId t, const std::vector<Vertex>& v, const std::vector<int>&) override {
    draws.push_back({t, v});
  }
  bool readPixels(Image&) override { return false; }
  void present() override {}

 private:
  TextureId next_ = 1;
};

// Fonts as the game finds them, an atlas on a memory device.
struct TextRig {
  std::shared_ptr<MemoryDevice> device = std::make_shared<MemoryDevice>();
  TextContext text{device};

  TextLayout& layout() { return text.layout(); }
  Font& font(int size, const char* name = "Quicksand-Bold") { return *text.fonts().get(name, size); }
};

inline uint8_t alphaAt(const Image& img, int x, int y) {
  return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3];
}

}  // namespace bv::test
