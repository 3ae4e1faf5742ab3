#include "engine/platform/sdl/sdl_render_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/base/log.h"
#include "engine/platform/sdl/sw_triangle_split.h"

namespace bv {
namespace {

// Clamped to [0, 1] first, so adding a half and truncating rounds to nearest.
uint8_t toByte(float v) {
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface), software_(true) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::createOffscreen(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    log::error("Offscreen surface ", width, "x", height, " failed: ", SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    log::error("Software renderer failed: ", SDL_GetError());
    SDL_FreeSurface(s);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(r, s));
}

SdlRenderDevice::~SdlRenderDevice() {
  for (auto& [id, t] : textures_) SDL_DestroyTexture(t);
  if (surface_) {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
}

TextureId SdlRenderDevice::createTexture(const Image& image, bool smooth) {
  if (image.empty()) return 0;
  const TextureId id = createTextureForUpload(image.width, image.height, smooth);
  if (id) SDL_UpdateTexture(textures_[id], nullptr, image.rgba.data(), image.width * 4);
  return id;
}

TextureId SdlRenderDevice::createTextureForUpload(int width, int height, bool smooth) {
  if (width <= 0 || height <= 0) return 0;
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!t) {
    log::error("Texture ", width, "x", height, " failed: ", SDL_GetError());
    return 0;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  const TextureId id = next_++;
  textures_[id] = t;
  noteTextureChange();
  return id;
}

TextureId SdlRenderDevice::createFilledTexture(int width, int height, std::array<uint8_t, 4> rgba,
                                               bool smooth) {
  const TextureId id = createTextureForUpload(width, height, smooth);
  if (!id) return 0;
  // A band of rows at a time: a whole page of one colour would cost its size again.
  constexpr int kBandRows = 64;
  const int rows = std::min(height, kBandRows);
  std::vector<uint8_t> band(static_cast<size_t>(width) * static_cast<size_t>(rows) * 4);
  for (size_t i = 0; i < band.size(); i += 4) std::copy(rgba.begin(), rgba.end(), &band[i]);
  for (int y = 0; y < height; y += rows) {
    const SDL_Rect r{0, y, width, std::min(rows, height - y)};
    SDL_UpdateTexture(textures_[id], &r, band.data(), width * 4);
  }
  return id;
}

void SdlRenderDevice::updateTexture(TextureId id, int x, int y, const Image& px) {
  auto it = textures_.find(id);
  if (it == textures_.end() || px.empty()) return;
  const SDL_Rect r{x, y, px.width, px.height};
  SDL_UpdateTexture(it->second, &r, px.rgba.data(), px.width * 4);
  noteTextureChange();
}

void SdlRenderDevice::destroyTexture(TextureId id) {
  auto it = textures_.find(id);
  if (it == textures_.end()) return;
  SDL_DestroyTexture(it->second);
  textures_.erase(it);
  noteTextureChange();
}

Vec2 SdlRenderDevice::outputSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderDevice::clear(Color c) {
  SDL_SetRenderDrawColor(renderer_, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderClear(renderer_);
}

void SdlRenderDevice::setClip(const ClipRect* clip) {
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
  SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderDevice::setBlending(bool on) { blend_ = on; }

void SdlRenderDevice::drawTriangles(TextureId texture, const std::vector<Vertex>& vertices,
                                    const std::vector<int>& indices) {
  if (vertices.empty() || indices.empty()) return;
  SDL_Texture* tex = nullptr;
  if (texture) {
    auto it = textures_.find(texture);
    if (it != textures_.end()) tex = it->second;
  }
  const std::vector<Vertex>* vp = &vertices;
  const std::vector<int>* ip = &indices;
  int texW = 0, texH = 0;
  if (software_ && tex && SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH) == 0 &&
      splitForSoftwareFill(vertices, indices, texW, texH, splitVertices_, splitIndices_)) {
    vp = &splitVertices_;
    ip = &splitIndices_;
  }
  const std::vector<Vertex>& v = *vp;
  const std::vector<int>& idx = *ip;
  // SDL takes the blend mode of the texture (or of the renderer for plain colour) when
  // the triangles are queued.
  const SDL_BlendMode mode = blend_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  if (tex)
    SDL_SetTextureBlendMode(tex, mode);
  else
    SDL_SetRenderDrawBlendMode(renderer_, mode);
  xy_.resize(v.size() * 2);
  uv_.resize(v.size() * 2);
  colors_.resize(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    xy_[i * 2] = v[i].x;
    xy_[i * 2 + 1] = v[i].y;
    uv_[i * 2] = v[i].u;
    uv_[i * 2 + 1] = v[i].v;
    SDL_Color c{toByte(v[i].color.r), toByte(v[i].color.g), toByte(v[i].color.b), toByte(v[i].color.a)};
    static_assert(sizeof(SDL_Color) == sizeof(int));
    std::memcpy(&colors_[i], &c, sizeof c);
  }
  SDL_RenderGeometryRaw(renderer_, tex, xy_.data(), 2 * sizeof(float),
                        reinterpret_cast<const SDL_Color*>(colors_.data()), sizeof(int), uv_.data(),
                        2 * sizeof(float), static_cast<int>(v.size()), idx.data(),
                        static_cast<int>(idx.size()), sizeof(int));
}

bool SdlRenderDevice::readPixels(Image& out) {
  const Vec2 size = outputSize();
  out.width = static_cast<int>(size.x);
  out.height = static_cast<int>(size.y);
  out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, out.rgba.data(), out.width * 4) !=
      0) {
    log::error("Reading the frame failed: ", SDL_GetError());
    return false;
  }
  return true;
}

void SdlRenderDevice::present() { SDL_RenderPresent(renderer_); }

}  // namespace bv
