#include "engine/render/text/glyph_cache.h"

#include <algorithm>

#include "engine/base/log.h"

namespace bv {

GlyphCache::GlyphCache(std::weak_ptr<RenderDevice> device, GlyphCacheOptions options)
    : device_(std::move(device)), options_(options) {
  options_.pageSize = std::clamp(options_.pageSize, 16, 8192);
  options_.padding = std::clamp(options_.padding, 0, 16);
}

GlyphCache::~GlyphCache() { clear(); }

TextureId GlyphCache::pageTexture(int page) const {
  return page >= 0 && page < pageCount() ? pages_[static_cast<size_t>(page)].texture : 0;
}

void GlyphCache::clear() {
  if (auto device = device_.lock())
    for (const Page& p : pages_) device->destroyTexture(p.texture);
  pages_.clear();
  glyphs_.clear();
  pageFailed_ = false;
  ++generation_;
}

void GlyphCache::setDevice(std::weak_ptr<RenderDevice> device) {
  clear();
  device_ = std::move(device);
}

bool GlyphCache::usesDevice(const std::weak_ptr<RenderDevice>& device) const {
  return !device_.owner_before(device) && !device.owner_before(device_);
}

bool GlyphCache::addPage(RenderDevice& device) {
  if (pageFailed_) return false;
  // Transparent white, so filtering at a glyph's edge blends towards its own colour.
  const TextureId tex =
      device.createFilledTexture(options_.pageSize, options_.pageSize, {255, 255, 255, 0}, options_.smooth);
  if (tex == 0) {
    log::error("Glyph atlas page ", options_.pageSize, "x", options_.pageSize,
               " could not be created: text stops growing");
    pageFailed_ = true;
    return false;
  }
  pages_.push_back({tex, ShelfPacker(options_.pageSize, options_.pageSize, options_.padding)});
  return true;
}

CachedGlyph GlyphCache::pack(const GlyphBitmap& bitmap, RenderDevice& device) {
  CachedGlyph g;
  g.left = bitmap.left;
  g.top = bitmap.top;
  g.width = bitmap.image.width;
  g.height = bitmap.image.height;
  if (bitmap.image.empty()) return g;

  const ShelfPacker probe(options_.pageSize, options_.pageSize, options_.padding);
  if (!probe.fits(g.width, g.height)) {
    if (!tooLargeReported_) {
      log::warn("Glyph of ", g.width, "x", g.height, " px does not fit a ", options_.pageSize,
                " px atlas page: drawn blank");
      tooLargeReported_ = true;
    }
    g.width = g.height = 0;
    return g;
  }
  std::optional<PackedCell> cell;
  int page = 0;
  for (; page < pageCount() && !cell; ++page)
    cell = pages_[static_cast<size_t>(page)].packer.insert(g.width, g.height);
  if (cell) {
    --page;
  } else {
    if (!addPage(device)) return g;
    page = pageCount() - 1;
    cell = pages_.back().packer.insert(g.width, g.height);
    if (!cell) return g;
  }
  g.page = page;
  g.texture = pages_[static_cast<size_t>(page)].texture;
  g.x = cell->x;
  g.y = cell->y;
  const float inv = 1.0f / static_cast<float>(options_.pageSize);
  g.u0 = static_cast<float>(g.x) * inv;
  g.v0 = static_cast<float>(g.y) * inv;
  g.u1 = static_cast<float>(g.x + g.width) * inv;
  g.v1 = static_cast<float>(g.y + g.height) * inv;
  device.updateTexture(g.texture, g.x, g.y, bitmap.image);
  return g;
}

const CachedGlyph& GlyphCache::get(Font& font, char32_t cp, int outlinePx) {
  const int outline = std::clamp(outlinePx, 0, kMaxOutline);
  const Key key{font.id(), cp, outline};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  auto device = device_.lock();
  if (!device) return blank_;
  const CachedGlyph g = pack(font.rasterize(cp, outline), *device);
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace bv
