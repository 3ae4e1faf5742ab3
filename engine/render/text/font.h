#pragma once
// One typeface at one pixel size: line metrics, advances and kerning for layout, and
// glyph bitmaps for the atlas. SDL_ttf stays behind this class.
//
// Kerning: Quicksand and Comfortaa keep their pairs in GPOS, which FreeType's pair lookup
// (TTF_GetFontKerningSizeGlyphs32) does not read. When it answers 0, the pair is measured
// through SDL_ttf's shaper instead: the pair's width minus the two glyphs' own extents.
// Both answers are cached per pair.
//
// Glyph bitmaps are white with straight alpha, trimmed to their ink, and carry the offset
// of their top-left from the pen on the baseline, so quads land on whole pixels.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/render_device.h"

namespace bv {

struct FontMetrics {
  int ascent = 0;      // pixels above the baseline
  int descent = 0;     // pixels below the baseline (positive)
  int height = 0;      // ascent + descent: one line's ink box
  int lineHeight = 0;  // the font's baseline-to-baseline distance
};

struct GlyphBitmap {
  Image image;   // empty for blank glyphs (space)
  int left = 0;  // image's left edge relative to the pen
  int top = 0;   // image's top edge relative to the baseline (negative: above)
};

class Font {
 public:
  // nullptr when the file does not open as a font; `error` (if given) says why.
  static std::unique_ptr<Font> open(const std::filesystem::path& file, std::string name, int pixelSize,
                                    std::string* error = nullptr);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Unique over the process, so caches can key on it across libraries.
  uint32_t id() const;
  const std::string& name() const;
  int pixelSize() const;
  const FontMetrics& metrics() const;

  bool hasGlyph(char32_t cp);
  int advance(char32_t cp);
  int kerning(char32_t left, char32_t right);
  // Blank glyphs (space, zero-width, failures) give an empty image.
  GlyphBitmap rasterize(char32_t cp, int outlinePx);

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace bv
