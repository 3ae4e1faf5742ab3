#include "engine/render/page_file.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>

#include "engine/base/log.h"

namespace bv {
namespace {

constexpr std::size_t kHeader = 16;
constexpr std::uint32_t kMaxSide = 16384;

std::uint32_t get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

void PageReader::FreeContext::operator()(ZSTD_DCtx_s* c) const { ZSTD_freeDCtx(c); }

PageReader::PageReader() = default;
PageReader::~PageReader() = default;

bool PageReader::fail(const char* why) {
  log::warn("Atlas page ", path_.string(), ": ", why);
  file_.reset();
  return false;
}

bool PageReader::fill() {
  if (!file_) return false;
  inPos_ = 0;
  inSize_ = std::fread(in_.data(), 1, in_.size(), file_.get());
  return inSize_ > 0;
}

bool PageReader::open(const std::filesystem::path& path) {
  path_ = path;
  width_ = height_ = rowsRead_ = 0;
  frameDone_ = false;
  file_.reset(std::fopen(path.c_str(), "rb"));
  if (!file_) return fail("cannot open");
  unsigned char header[kHeader];
  if (std::fread(header, 1, kHeader, file_.get()) != kHeader) return fail("too short");
  if (std::memcmp(header, "BVPG", 4) != 0) return fail("not an atlas page");
  const std::uint32_t w = get32(&header[4]), h = get32(&header[8]);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return fail("bad size");
  if (!zstd_) zstd_.reset(ZSTD_createDCtx());
  if (!zstd_) return fail("out of memory");
  ZSTD_DCtx_reset(zstd_.get(), ZSTD_reset_session_only);
  in_.resize(ZSTD_DStreamInSize());
  if (!fill()) return fail("too short");
  const std::size_t raw = static_cast<std::size_t>(w) * h * 4;
  if (ZSTD_getFrameContentSize(in_.data(), inSize_) != raw) return fail("pixel data does not match its size");
  width_ = static_cast<int>(w);
  height_ = static_cast<int>(h);
  return true;
}

bool PageReader::next(Image& band, int maxRows) {
  const int rows = std::min(maxRows, height_ - rowsRead_);
  if (!file_ || rows <= 0) {
    band = Image{};
    return false;
  }
  band.width = width_;
  band.height = rows;
  band.rgba.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(width_) * 4);
  ZSTD_outBuffer out{band.rgba.data(), band.rgba.size(), 0};
  while (out.pos < out.size) {
    if (frameDone_ || (inPos_ == inSize_ && !fill())) {
      band = Image{};
      return fail("pixel data ends early");
    }
    ZSTD_inBuffer in{in_.data(), inSize_, inPos_};
    const std::size_t left = ZSTD_decompressStream(zstd_.get(), &out, &in);
    inPos_ = in.pos;
    if (ZSTD_isError(left)) {
      band = Image{};
      return fail("broken pixel data");
    }
    frameDone_ = left == 0;
  }
  rowsRead_ += rows;
  if (rowsRead_ == height_) {
    // The frame checks its own content size and checksum as it ends: read it to the end.
    unsigned char extra[64];
    while (!frameDone_) {
      if (inPos_ == inSize_ && !fill()) break;
      ZSTD_outBuffer rest{extra, sizeof extra, 0};
      ZSTD_inBuffer in{in_.data(), inSize_, inPos_};
      const std::size_t left = ZSTD_decompressStream(zstd_.get(), &rest, &in);
      inPos_ = in.pos;
      if (ZSTD_isError(left) || rest.pos > 0) break;
      frameDone_ = left == 0;
    }
    if (!frameDone_) {
      band = Image{};
      return fail("broken pixel data");
    }
    file_.reset();
  }
  return true;
}

bool loadPageFile(const std::filesystem::path& path, Image& out) {
  out = Image{};
  PageReader reader;
  if (!reader.open(path)) return false;
  return reader.next(out, reader.height());
}

}  // namespace bv
