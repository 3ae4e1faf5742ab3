#pragma once
// SDL_ttf behind RAII: colour emoji glyphs for pictures and icons, and plain text for the
// contact sheet labels. A TtfSession must outlive every font opened under it.

#include <memory>
#include <string>

#include "tools/artbake/image.h"
#include "tools/artbake/result.h"

struct _TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name for its font

namespace bv::artbake {

class TtfSession {
 public:
  TtfSession();
  ~TtfSession();
  TtfSession(const TtfSession&) = delete;
  TtfSession& operator=(const TtfSession&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// A rendered glyph. SDL_ttf hands colour bitmaps over premultiplied and plain text straight.
struct Glyph {
  Image image;
  bool premultiplied = false;
};

class TtfFont {
 public:
  static Result<TtfFont> open(const std::string& path, int pointSize);

  // The glyph at the font's size, cropped to its visible pixels.
  Result<Glyph> glyph(char32_t codepoint) const;
  Result<Image> text(const std::string& utf8, Rgba colour) const;
  const std::string& path() const { return path_; }

 private:
  struct Closer {
    void operator()(_TTF_Font* font) const;
  };
  TtfFont(std::unique_ptr<_TTF_Font, Closer> font, std::string path);

  std::unique_ptr<_TTF_Font, Closer> font_;
  std::string path_;
};

}  // namespace bv::artbake
