#include "tools/artbake/page_file.h"

#include <zstd.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace bv::artbake {
namespace {

// Decoding speed hardly depends on the level; 9 keeps the bake quick and the files small.
constexpr int kLevel = 9;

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
  const std::size_t n =
      ZSTD_compress(out.data() + header, out.size() - header, image.pixels().data(), raw, kLevel);
  if (ZSTD_isError(n)) return Error{"cannot compress " + path + ": " + ZSTD_getErrorName(n)};
  out.resize(header + n);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!file) return Error{"cannot write " + path};
  return Done{};
}

}  // namespace bv::artbake
