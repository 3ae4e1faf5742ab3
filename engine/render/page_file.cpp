#include "engine/render/page_file.h"

#include <zstd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/log.h"

namespace bv {
namespace {

constexpr std::size_t kHeader = 16;
constexpr std::uint32_t kMaxSide = 16384;

std::uint32_t get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool fail(const std::filesystem::path& path, const std::string& why, Image& out) {
  log::warn("Atlas page ", path.string(), ": ", why);
  out = Image{};
  return false;
}

}  // namespace

bool loadPageFile(const std::filesystem::path& path, Image& out) {
  struct Close {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Close> f(std::fopen(path.c_str(), "rb"));
  if (!f) return fail(path, "cannot open", out);
  std::vector<unsigned char> bytes;
  if (std::fseek(f.get(), 0, SEEK_END) != 0) return fail(path, "cannot read", out);
  const long size = std::ftell(f.get());
  if (size < static_cast<long>(kHeader) || std::fseek(f.get(), 0, SEEK_SET) != 0)
    return fail(path, "too short", out);
  bytes.resize(static_cast<std::size_t>(size));
  if (std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
    return fail(path, "cannot read", out);
  if (std::memcmp(bytes.data(), "BVPG", 4) != 0) return fail(path, "not an atlas page", out);
  const std::uint32_t w = get32(&bytes[4]), h = get32(&bytes[8]);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return fail(path, "bad size", out);
  const std::size_t raw = static_cast<std::size_t>(w) * h * 4;
  const unsigned long long content = ZSTD_getFrameContentSize(bytes.data() + kHeader, bytes.size() - kHeader);
  if (content != raw) return fail(path, "pixel data does not match its size", out);
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.rgba.resize(raw);
  const std::size_t n = ZSTD_decompress(out.rgba.data(), raw, bytes.data() + kHeader, bytes.size() - kHeader);
  if (ZSTD_isError(n) || n != raw) return fail(path, "broken pixel data", out);
  return true;
}

}  // namespace bv
