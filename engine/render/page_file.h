#pragma once
// Baked atlas pages: a 16-byte header ("BVPG", width, height, reserved; little-endian
// 32-bit) and the straight-alpha RGBA8 pixels in one zstd frame (written by artbake).
// Read with one read and decoded straight into the image. Failures log one line naming
// the file and leave the image empty.

#include <filesystem>

#include "engine/render/render_device.h"

namespace bv {

bool loadPageFile(const std::filesystem::path& path, Image& out);

}  // namespace bv
