#pragma once
// RenderDevice over an SDL renderer: the window's (accelerated where the machine has
// it) or a software renderer drawing into an offscreen surface for headless runs.

#include <memory>
#include <unordered_map>

#include "engine/render/render_device.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace bv {

class SdlRenderDevice : public RenderDevice {
 public:
  // Uses (does not own) a window's renderer.
  explicit SdlRenderDevice(SDL_Renderer* renderer);
  // Owns a software renderer over a new offscreen surface; nullptr on failure (logged).
  static std::unique_ptr<SdlRenderDevice> createOffscreen(int width, int height);
  ~SdlRenderDevice() override;

  TextureId createTexture(const Image& image, bool smooth) override;
  TextureId createTextureForUpload(int width, int height, bool smooth) override;
  TextureId createFilledTexture(int width, int height, std::array<uint8_t, 4> rgba, bool smooth) override;
  void updateTexture(TextureId id, int x, int y, const Image& pixels) override;
  void destroyTexture(TextureId id) override;
  Vec2 outputSize() const override;
  void clear(Color color) override;
  void setClip(const ClipRect* clip) override;
  void setBlending(bool on) override;
  bool drawsCutQuadsExactly() const override { return !software_; }
  void drawTriangles(TextureId texture, const std::vector<Vertex>& vertices,
                     const std::vector<int>& indices) override;
  bool readPixels(Image& out) override;
  void present() override;

 private:
  SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface);

  SDL_Renderer* renderer_;
  SDL_Surface* surface_ = nullptr;  // owned in offscreen mode, with the renderer
  std::unordered_map<TextureId, SDL_Texture*> textures_;
  TextureId next_ = 1;
  bool blend_ = true;
  bool software_ = false;
  std::vector<float> xy_, uv_;
  std::vector<int> colors_;
  std::vector<Vertex> splitVertices_;  // software renderer: large triangles cut smaller
  std::vector<int> splitIndices_;
};

}  // namespace bv
