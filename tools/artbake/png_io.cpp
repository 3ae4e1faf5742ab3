#include "tools/artbake/png_io.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

namespace bv::artbake {

Status savePng(const Image& image, const std::string& path) {
  struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  // SDL only reads through the pointer here, but its signature is not const-correct.
  void* pixels = const_cast<Rgba*>(image.pixels().data());
  std::unique_ptr<SDL_Surface, SurfaceFree> surface(SDL_CreateRGBSurfaceWithFormatFrom(
      pixels, image.width(), image.height(), 32, image.width() * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface) return Error{"cannot wrap image for " + path + ": " + SDL_GetError()};
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0)
    return Error{"cannot write " + path + ": " + IMG_GetError()};
  return Done{};
}

}  // namespace bv::artbake
