#include "tools/artbake/png_io.h"

#include <png.h>

namespace bv::artbake {

Status savePng(const Image& image, const std::string& path) {
  if (image.empty()) return Error{"cannot write " + path + ": the image is empty"};
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width());
  png.height = static_cast<png_uint_32>(image.height());
  png.format = PNG_FORMAT_RGBA;
  const bool ok = png_image_write_to_file(&png, path.c_str(), 0, image.pixels().data(), 0, nullptr) != 0;
  const std::string why = png.message;
  png_image_free(&png);
  if (!ok) return Error{"cannot write " + path + ": " + why};
  return Done{};
}

}  // namespace bv::artbake
