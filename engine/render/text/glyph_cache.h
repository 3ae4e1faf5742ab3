#pragma once
// Glyph bitmaps packed into atlas page textures on the render device, rendered once per
// (font, code point, outline width); a font stands for one face at one pixel size.
//
// Pages are square textures (1024 px by default) filled shelf by shelf; a glyph that
// fits no page opens a new one. Texels are white everywhere, with coverage in alpha,
// so filtering at cell edges never darkens the rim. Glyphs are never evicted: a game's
// text uses a few fonts, sizes and alphabets, and clear() drops everything at once
// (generation() tells holders of laid-out quads to lay out again).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/render_device.h"
#include "engine/render/text/font.h"
#include "engine/render/text/shelf_packer.h"

namespace bv {

struct CachedGlyph {
  TextureId texture = 0;  // 0: nothing to draw (blank glyph, or no device)
  int page = -1;
  int x = 0, y = 0, width = 0, height = 0;  // the cell in its page
  int left = 0, top = 0;                    // cell's top-left relative to the pen on the baseline
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct GlyphCacheOptions {
  int pageSize = 1024;
  int padding = 2;
  bool smooth = true;  // linear filtering, for text drawn scaled (quads at 1:1 look the same either way)
};

class GlyphCache {
 public:
  static constexpr int kMaxOutline = 64;

  explicit GlyphCache(std::weak_ptr<RenderDevice> device, GlyphCacheOptions options = {});
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // The glyph, rendered and packed on first use. The reference stays valid until clear().
  const CachedGlyph& get(Font& font, char32_t cp, int outlinePx = 0);

  size_t size() const { return glyphs_.size(); }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  TextureId pageTexture(int page) const;
  int pageSize() const { return options_.pageSize; }
  uint32_t generation() const { return generation_; }

  // Frees the pages and forgets every glyph.
  void clear();
  // A new device (window recreated): the old pages went with the old one.
  void setDevice(std::weak_ptr<RenderDevice> device);
  bool usesDevice(const std::weak_ptr<RenderDevice>& device) const;

 private:
  struct Key {
    uint32_t font;
    char32_t cp;
    int outline;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = (static_cast<uint64_t>(k.font) << 40) ^ (static_cast<uint64_t>(k.outline) << 32) ^ k.cp;
      h ^= h >> 29;
      h *= 0xBF58476D1CE4E5B9ull;
      return static_cast<size_t>(h ^ (h >> 32));
    }
  };
  struct Page {
    TextureId texture;
    ShelfPacker packer;
  };

  CachedGlyph pack(const GlyphBitmap& bitmap, RenderDevice& device);
  bool addPage(RenderDevice& device);

  std::weak_ptr<RenderDevice> device_;
  GlyphCacheOptions options_;
  std::unordered_map<Key, CachedGlyph, KeyHash> glyphs_;
  std::vector<Page> pages_;
  CachedGlyph blank_;
  uint32_t generation_ = 1;
  bool pageFailed_ = false;
  bool tooLargeReported_ = false;
};

}  // namespace bv
