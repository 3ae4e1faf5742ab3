#include "tools/artbake/app_icon.h"

#include <filesystem>

#include "tools/artbake/compose.h"
#include "tools/artbake/png_io.h"
#include "tools/artbake/resample.h"

namespace bv::artbake {
namespace {

constexpr int kMaster = 512;
constexpr int kWindowIcon = 256;
constexpr const char* kLayers[] = {"Tile/face", "Sprite/fruits/1"};

const RegionSpec* findRegion(const Manifest& m, const std::string& name) {
  for (const RegionSpec& r : m.regions)
    if (r.name == name) return &r;
  return nullptr;
}

// The named regions' layers, stacked and scaled from their own canvas to the master size.
Result<RegionSpec> iconRegion(const Manifest& manifest) {
  RegionSpec icon;
  icon.name = "app icon";
  icon.width = icon.height = kMaster;
  for (const char* name : kLayers) {
    const RegionSpec* r = findRegion(manifest, name);
    if (!r) return Error{std::string("the app icon needs region ") + name + " in the manifest"};
    if (r->width != r->height) return Error{std::string("region ") + name + " is not square"};
    const double k = static_cast<double>(kMaster) / r->width;
    for (Layer l : r->layers) {
      l.box = {static_cast<int>(l.box.x * k), static_cast<int>(l.box.y * k), static_cast<int>(l.box.w * k),
               static_cast<int>(l.box.h * k)};
      l.origin = {l.origin[0] * k, l.origin[1] * k};
      icon.layers.push_back(std::move(l));
    }
  }
  return icon;
}

Status writeIcon(const Image& image, const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return Error{"cannot create folder " + file.parent_path().string() + ": " + ec.message()};
  return savePng(image, file.string());
}

}  // namespace

Status writeAppIcons(const Manifest& manifest, const TtfFont& emoji, const std::string& outDir) {
  Result<RegionSpec> icon = iconRegion(manifest);
  if (!icon) return icon.error();
  Result<Image> master = composeRegion(*icon, emoji);
  if (!master) return master.error();
  const std::filesystem::path out(outDir);
  for (int size : kAppIconSizes) {
    const Image image = size == kMaster ? *master : resample(*master, size, size);
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    if (Status s = writeIcon(image, out / "hicolor" / dim / "apps" / "brightvale.png"); !s) return s;
    if (size == kWindowIcon)
      if (Status s = writeIcon(image, out / "brightvale.png"); !s) return s;
  }
  return Done{};
}

}  // namespace bv::artbake
