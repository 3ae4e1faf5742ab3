#include "engine/render/image_io.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/base/log.h"

namespace bv {

bool loadPng(const std::filesystem::path& path, Image& out) {
  SDL_Surface* raw = IMG_Load(path.string().c_str());
  if (!raw) {
    log::warn("Cannot read image ", path.string(), ": ", IMG_GetError());
    return false;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
  SDL_FreeSurface(raw);
  if (!s) {
    log::warn("Cannot convert image ", path.string(), ": ", SDL_GetError());
    return false;
  }
  out.width = s->w;
  out.height = s->h;
  out.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(out.rgba.data() + static_cast<size_t>(y) * s->w * 4,
                static_cast<uint8_t*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return true;
}

bool savePng(const std::filesystem::path& path, const Image& image) {
  if (image.empty()) return false;
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                         32, image.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) {
    log::error("Cannot write image ", path.string(), ": ", SDL_GetError());
    return false;
  }
  const bool ok = IMG_SavePNG(s, path.string().c_str()) == 0;
  if (!ok) log::error("Cannot write image ", path.string(), ": ", IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace bv
