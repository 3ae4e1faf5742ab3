#include "tests/tools/artbake/baked_atlas.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/render/page_file.h"
#include "tools/artbake/atlas_paths.h"

namespace bv::test {
namespace {

bool loadPage(const std::string& folder, const std::string& name, AtlasPage& page, std::string& problem) {
  const std::filesystem::path base = std::filesystem::path(folder) / name;
  std::ifstream in(base.string() + ".json");
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("regions") || !doc.contains("page")) {
    problem = "cannot read " + base.string() + ".json";
    return false;
  }
  const std::filesystem::path file = std::filesystem::path(folder) / doc["page"].get<std::string>();
  Image image;
  if (!loadPageFile(file, image)) {
    problem = "cannot read " + file.string();
    return false;
  }
  page.name = name;
  page.width = image.width;
  page.height = image.height;
  page.texels.resize(static_cast<std::size_t>(page.width) * page.height);
  std::memcpy(page.texels.data(), image.rgba.data(), page.texels.size() * sizeof(Texel));
  for (const auto& [regionName, r] : doc["regions"].items()) {
    AtlasRegion region;
    region.name = regionName;
    region.page = name;
    region.x = r.value("x", -1);
    region.y = r.value("y", -1);
    region.w = r.value("w", 0);
    region.h = r.value("h", 0);
    region.pivot = r.value("pivot", std::array<double, 2>{-1, -1});
    region.border = r.value("border", std::array<int, 4>{-1, -1, -1, -1});
    region.opaque = r.value("opaque", std::array<int, 4>{0, 0, 0, 0});
    region.content = r.value("content", std::array<int, 4>{0, 0, -1, -1});
    page.regions.push_back(region);
  }
  return true;
}

}  // namespace

double luma(const Texel& t) { return (0.299 * t.r + 0.587 * t.g + 0.114 * t.b) / 255.0; }

const AtlasRegion* BakedAtlas::find(const std::string& name) const {
  for (const AtlasPage& p : pages) {
    for (const AtlasRegion& r : p.regions) {
      if (r.name == name) return &r;
    }
  }
  return nullptr;
}

Picture BakedAtlas::picture(const std::string& name) const {
  Picture out;
  const AtlasRegion* r = find(name);
  if (!r) return out;
  for (const AtlasPage& p : pages) {
    if (p.name != r->page) continue;
    out.w = r->w;
    out.h = r->h;
    for (int y = 0; y < r->h; ++y) {
      for (int x = 0; x < r->w; ++x) out.texels.push_back(p.at(r->x + x, r->y + y));
    }
  }
  return out;
}

BakedAtlas loadAtlas(const std::string& folder, const std::vector<std::string>& pages) {
  BakedAtlas a;
  for (const std::string& name : pages) {
    AtlasPage page;
    if (!loadPage(folder, name, page, a.problem)) break;
    a.pages.push_back(std::move(page));
  }
  return a;
}

const BakedAtlas& bakedAtlas() {
  static const BakedAtlas atlas =
      loadAtlas(kAtlasDir, std::vector<std::string>(std::begin(kAtlasPages), std::end(kAtlasPages)));
  return atlas;
}

}  // namespace bv::test
