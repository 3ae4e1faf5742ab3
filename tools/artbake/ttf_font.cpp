#include "tools/artbake/ttf_font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace bv::artbake {
namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

Image toImage(SDL_Surface* surface) {
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return {};
  Image out(rgba->w, rgba->h);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row =
        static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    std::memcpy(&out.at(0, y), row, static_cast<std::size_t>(rgba->w) * sizeof(Rgba));
  }
  return out;
}

std::string hex(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

}  // namespace

TtfSession::TtfSession() : ok_(TTF_Init() == 0) {}
TtfSession::~TtfSession() {
  if (ok_) TTF_Quit();
}

void TtfFont::Closer::operator()(_TTF_Font* font) const { TTF_CloseFont(font); }

TtfFont::TtfFont(std::unique_ptr<_TTF_Font, Closer> font, std::string path)
    : font_(std::move(font)), path_(std::move(path)) {}

Result<TtfFont> TtfFont::open(const std::string& path, int pointSize) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return Error{"missing font file " + path};
  std::unique_ptr<_TTF_Font, Closer> font(TTF_OpenFont(path.c_str(), pointSize));
  if (!font) return Error{"cannot open font " + path + ": " + TTF_GetError()};
  return TtfFont(std::move(font), path);
}

Result<Glyph> TtfFont::glyph(char32_t codepoint) const {
  if (!TTF_GlyphIsProvided32(font_.get(), codepoint))
    return Error{"font " + path_ + " has no glyph " + hex(codepoint)};
  SurfacePtr surface(TTF_RenderGlyph32_Blended(font_.get(), codepoint, SDL_Color{255, 255, 255, 255}));
  if (!surface) return Error{"cannot render " + hex(codepoint) + " from " + path_ + ": " + TTF_GetError()};
  Image image = toImage(surface.get());
  const Rect visible = opaqueBounds(image);
  if (visible.empty()) return Error{"glyph " + hex(codepoint) + " in " + path_ + " is blank"};
  // Colour bitmaps come out premultiplied, outline glyphs straight; premultiplied colour never
  // exceeds its alpha, so one pixel breaking that rule settles which one we have.
  const bool straight = std::any_of(image.pixels().begin(), image.pixels().end(), [](const Rgba& p) {
    return std::max({p.r, p.g, p.b}) > p.a;
  });
  return Glyph{crop(image, visible), !straight};
}

Result<Image> TtfFont::text(const std::string& utf8, Rgba colour) const {
  SurfacePtr surface(
      TTF_RenderUTF8_Blended(font_.get(), utf8.c_str(), SDL_Color{colour.r, colour.g, colour.b, colour.a}));
  if (!surface) return Error{"cannot render text with " + path_ + ": " + TTF_GetError()};
  return toImage(surface.get());
}

}  // namespace bv::artbake
