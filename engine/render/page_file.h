#pragma once
// Baked atlas pages: a 16-byte header ("BVPG", width, height, reserved; little-endian
// 32-bit) and the straight-alpha RGBA8 pixels in one zstd frame (written by artbake).
// A page is decoded a band of rows at a time, so one on its way to a texture is never whole
// in memory. Failures log one line naming the file.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/render/render_device.h"

struct ZSTD_DCtx_s;

namespace bv {

class PageReader {
 public:
  PageReader();
  ~PageReader();
  PageReader(const PageReader&) = delete;
  PageReader& operator=(const PageReader&) = delete;

  // Reads and checks the header; false (logged) for a file that is not a page.
  bool open(const std::filesystem::path& path);
  int width() const { return width_; }
  int height() const { return height_; }
  int rowsRead() const { return rowsRead_; }
  bool done() const { return rowsRead_ == height_ && height_ > 0; }

  // The next band of at most maxRows rows; false (logged, band emptied) on broken data or
  // when no row is left.
  bool next(Image& band, int maxRows);

 private:
  bool fail(const char* why);
  bool fill();

  struct Close {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  struct FreeContext {
    void operator()(ZSTD_DCtx_s* c) const;
  };
  std::filesystem::path path_;
  std::unique_ptr<std::FILE, Close> file_;
  std::unique_ptr<ZSTD_DCtx_s, FreeContext> zstd_;
  std::vector<unsigned char> in_;
  std::size_t inPos_ = 0, inSize_ = 0;
  bool frameDone_ = false;
  int width_ = 0, height_ = 0, rowsRead_ = 0;
};

// The whole page in one image; empty (logged) when it cannot be read.
bool loadPageFile(const std::filesystem::path& path, Image& out);

}  // namespace bv
