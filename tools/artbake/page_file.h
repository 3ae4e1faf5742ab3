#pragma once
// Atlas pages as the game loads them: raw straight-alpha RGBA8 in one zstd frame after a
// 16-byte header ("BVPG", then width, height and a zero reserved word, little-endian
// 32-bit). One read and one fast decode at start, where a PNG page costs its inflate and
// filters (format: README.md).

#include <string>

#include "tools/artbake/image.h"
#include "tools/artbake/result.h"

namespace bv::artbake {

Status savePage(const Image& image, const std::string& path);

}  // namespace bv::artbake
