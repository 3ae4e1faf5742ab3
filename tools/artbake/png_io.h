#pragma once
// PNG output through libpng, straight alpha, 8 bits per channel.

#include <string>

#include "tools/artbake/image.h"
#include "tools/artbake/result.h"

namespace bv::artbake {

Status savePng(const Image& image, const std::string& path);

}  // namespace bv::artbake
