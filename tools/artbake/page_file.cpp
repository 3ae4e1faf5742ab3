#include "tools/artbake/page_file.h"

#include <zstd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

namespace bv::artbake {
namespace {

// Decoding speed hardly depends on the level; 9 keeps the bake quick and the files small.
constexpr int kLevel = 9;
// The game decodes a page a band at a time through a window this size (1 MB): a larger one
// costs the game memory and these pictures nothing in size.
constexpr int kWindowLog = 20;

void put32(std::vector<char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

Status savePage(const Image& image, const std::string& path) {
  const std::size_t raw = image.pixels().size() * sizeof(Rgba);
  std::vector<char> out;
  out.insert(out.end(), {'B', 'V', 'P', 'G'});
  put32(out, static_cast<std::uint32_t>(image.width()));
  put32(out, static_cast<std::uint32_t>(image.height()));
  put32(out, 0);
  const std::size_t header = out.size();
  out.resize(header + ZSTD_compressBound(raw));
  std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> cctx(ZSTD_createCCtx(), &ZSTD_freeCCtx);
  if (!cctx) return Error{"cannot compress " + path + ": out of memory"};
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, kLevel);
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_windowLog, kWindowLog);
  const std::size_t n =
      ZSTD_compress2(cctx.get(), out.data() + header, out.size() - header, image.pixels().data(), raw);
  if (ZSTD_isError(n)) return Error{"cannot compress " + path + ": " + ZSTD_getErrorName(n)};
  out.resize(header + n);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!file) return Error{"cannot write " + path};
  return Done{};
}

}  // namespace bv::artbake
