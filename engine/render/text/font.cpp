#include "engine/render/text/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "engine/render/text/utf8.h"

namespace bv {
namespace {

// SDL_ttf counts TTF_Init calls, so every font holding one keeps FreeType alive for itself.
struct TtfInit {
  bool ok = TTF_Init() == 0;
  TtfInit() = default;
  TtfInit(const TtfInit&) = delete;
  TtfInit& operator=(const TtfInit&) = delete;
  ~TtfInit() {
    if (ok) TTF_Quit();
  }
};

struct FontCloser {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// The metrics of the plain glyph (outline 0), which also fix where SDL_ttf puts the pen.
struct GlyphInfo {
  bool provided = false;
  int minx = 0, maxx = 0, maxy = 0, advance = 0;
};

std::atomic<uint32_t> nextFontId{1};

}  // namespace

struct Font::Impl {
  TtfInit init;  // first member: outlives the face below
  std::unique_ptr<TTF_Font, FontCloser> font;
  std::string name;
  int size = 0;
  uint32_t id = 0;
  FontMetrics metrics;
  std::unordered_map<char32_t, GlyphInfo> glyphs;
  std::unordered_map<uint64_t, int> kerns;
  std::string pair;  // scratch for measuring pairs

  const GlyphInfo& info(char32_t cp) {
    auto [it, added] = glyphs.try_emplace(cp);
    if (added) {
      GlyphInfo& g = it->second;
      int miny = 0;
      if (TTF_GlyphMetrics32(font.get(), cp, &g.minx, &g.maxx, &miny, &g.maxy, &g.advance) != 0) g = {};
      g.provided = TTF_GlyphIsProvided32(font.get(), cp) != 0;
    }
    return it->second;
  }

  int measuredKerning(char32_t a, char32_t b) {
    pair.clear();
    utf8::append(a, pair);
    utf8::append(b, pair);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font.get(), pair.c_str(), &w, &h) != 0) return 0;
    const GlyphInfo& ga = info(a);
    const GlyphInfo& gb = info(b);
    // The pair's box spans from a's left overhang to b's right edge or advance, whichever is further.
    const int k = w + std::min(0, ga.minx) - ga.advance - std::max(gb.maxx, gb.advance);
    // Outside this range the box was set by something else (an overhang reaching past b): no kerning.
    if (k < -ga.advance || k > ga.advance / 2) return 0;
    return k;
  }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::open(const std::filesystem::path& file, std::string name, int pixelSize,
                                 std::string* error) {
  auto impl = std::make_unique<Impl>();
  if (!impl->init.ok) {
    if (error) *error = std::string("TTF_Init failed: ") + TTF_GetError();
    return nullptr;
  }
  impl->font.reset(TTF_OpenFont(file.c_str(), pixelSize));
  if (!impl->font) {
    if (error) *error = TTF_GetError();
    return nullptr;
  }
  TTF_Font* f = impl->font.get();
  impl->name = std::move(name);
  impl->size = pixelSize;
  impl->id = nextFontId.fetch_add(1);
  impl->metrics.ascent = TTF_FontAscent(f);
  impl->metrics.descent = -TTF_FontDescent(f);
  impl->metrics.height = TTF_FontHeight(f);
  impl->metrics.lineHeight = std::max(TTF_FontLineSkip(f), impl->metrics.height);
  return std::unique_ptr<Font>(new Font(std::move(impl)));
}

uint32_t Font::id() const { return impl_->id; }
const std::string& Font::name() const { return impl_->name; }
int Font::pixelSize() const { return impl_->size; }
const FontMetrics& Font::metrics() const { return impl_->metrics; }

bool Font::hasGlyph(char32_t cp) { return impl_->info(cp).provided; }

int Font::advance(char32_t cp) { return impl_->info(cp).advance; }

int Font::kerning(char32_t left, char32_t right) {
  if (left < 0x20 || right < 0x20) return 0;
  const uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
  auto it = impl_->kerns.find(key);
  if (it != impl_->kerns.end()) return it->second;
  int k = TTF_GetFontKerningSizeGlyphs32(impl_->font.get(), left, right);
  if (k == 0 && impl_->info(left).provided && impl_->info(right).provided)
    k = impl_->measuredKerning(left, right);
  impl_->kerns.emplace(key, k);
  return k;
}

GlyphBitmap Font::rasterize(char32_t cp, int outlinePx) {
  GlyphBitmap out;
  TTF_Font* f = impl_->font.get();
  const GlyphInfo g = impl_->info(cp);  // before the outline changes the metrics
  outlinePx = std::max(0, outlinePx);
  if (outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
  std::unique_ptr<SDL_Surface, SurfaceFree> s(
      TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255}));
  if (outlinePx > 0) TTF_SetFontOutline(f, 0);
  if (!s || s->format->BytesPerPixel != 4) return out;

  // Where SDL_ttf drew the pen: a one-glyph line starts at the glyph's left overhang and
  // grows upwards for ink above the ascent; an outline shifts everything by its width.
  const int penX = std::max(0, -g.minx) + outlinePx;
  const int baseline = std::max(impl_->metrics.ascent, g.maxy) + outlinePx;

  if (SDL_MUSTLOCK(s.get())) SDL_LockSurface(s.get());
  const auto* pixels = static_cast<const uint8_t*>(s->pixels);
  const uint32_t amask = s->format->Amask;
  const int ashift = s->format->Ashift;
  auto alpha = [&](int x, int y) {
    uint32_t p;
    std::memcpy(&p, pixels + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4, sizeof p);
    return static_cast<uint8_t>((p & amask) >> ashift);
  };
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      if (alpha(x, y) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 >= x0) {
    out.image.width = x1 - x0 + 1;
    out.image.height = y1 - y0 + 1;
    out.image.rgba.assign(static_cast<size_t>(out.image.width) * out.image.height * 4, 255);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        out.image.rgba[(static_cast<size_t>(y - y0) * out.image.width + (x - x0)) * 4 + 3] = alpha(x, y);
    out.left = x0 - penX;
    out.top = y0 - baseline;
  }
  if (SDL_MUSTLOCK(s.get())) SDL_UnlockSurface(s.get());
  return out;
}

}  // namespace bv
