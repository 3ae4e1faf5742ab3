#include "engine/render/image_io.h"

#include <png.h>

#include "engine/base/log.h"

namespace bv {
namespace {

// libpng's simplified interface frees what it holds on failure and at finish; this covers the
// paths that leave early.
struct PngImage {
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

// Far above any picture the game writes or reads; a broken header must not ask for gigabytes.
constexpr png_uint_32 kMaxSide = 16384;

}  // namespace

bool loadPng(const std::filesystem::path& path, Image& out) {
  PngImage png;
  if (!png_image_begin_read_from_file(&png.image, path.c_str())) {
    log::warn("Cannot read image ", path.string(), ": ", png.image.message);
    return false;
  }
  if (png.image.width > kMaxSide || png.image.height > kMaxSide) {
    log::warn("Cannot read image ", path.string(), ": ", png.image.width, "x", png.image.height,
              " is too large");
    return false;
  }
  png.image.format = PNG_FORMAT_RGBA;  // bytes R,G,B,A, straight alpha
  Image image;
  image.width = static_cast<int>(png.image.width);
  image.height = static_cast<int>(png.image.height);
  image.rgba.resize(PNG_IMAGE_SIZE(png.image));
  if (!png_image_finish_read(&png.image, nullptr, image.rgba.data(), 0, nullptr)) {
    log::warn("Cannot read image ", path.string(), ": ", png.image.message);
    return false;
  }
  out = std::move(image);
  return true;
}

bool savePng(const std::filesystem::path& path, const Image& image) {
  if (image.empty()) return false;
  PngImage png;
  png.image.width = static_cast<png_uint_32>(image.width);
  png.image.height = static_cast<png_uint_32>(image.height);
  png.image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png.image, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
    log::error("Cannot write image ", path.string(), ": ", png.image.message);
    return false;
  }
  return true;
}

}  // namespace bv
