#pragma once
// PNG files to and from images. Failures log one line naming the file.

#include <filesystem>

#include "engine/render/render_device.h"

namespace bv {

bool loadPng(const std::filesystem::path& path, Image& out);
bool savePng(const std::filesystem::path& path, const Image& image);

}  // namespace bv
