#include "tools/artbake/atlas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tools/artbake/opaque_rect.h"
#include "tools/artbake/packer.h"
#include "tools/artbake/page_file.h"

namespace bv::artbake {
namespace {

int roundUp4(int v) { return (v + 3) / 4 * 4; }

void extrude(Image& page, Rect r) {
  for (int y = r.y - kPadding; y < r.y + r.h + kPadding; ++y) {
    for (int x = r.x - kPadding; x < r.x + r.w + kPadding; ++x) {
      const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
      if (inside || x < 0 || y < 0 || x >= page.width() || y >= page.height()) continue;
      page.at(x, y) = page.at(std::clamp(x, r.x, r.x + r.w - 1), std::clamp(y, r.y, r.y + r.h - 1));
    }
  }
}

// Whole numbers stay integers ("scale": 2); fractions are printed in their shortest exact form.
nlohmann::ordered_json number(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e9) return static_cast<long long>(v);
  return v;
}

}  // namespace

Result<AtlasPage> buildPage(const PageSpec& def, std::vector<BakedRegion> regions) {
  std::vector<Size> sizes;
  sizes.reserve(regions.size());
  for (const BakedRegion& r : regions)
    sizes.push_back({r.image.width() + 2 * kPadding, r.image.height() + 2 * kPadding});
  const std::optional<Packing> packing = packSkyline(sizes, def.width);
  if (!packing)
    return Error{"page '" + def.name + "' (" + std::to_string(def.width) +
                 " px wide) is too narrow for one of its regions"};

  int usedWidth = 0;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const Point at = packing->positions[i];
    regions[i].rect = {at.x + kPadding, at.y + kPadding, regions[i].image.width(), regions[i].image.height()};
    usedWidth = std::max(usedWidth, at.x + sizes[i].width);
  }

  AtlasPage page{def.name, Image(roundUp4(usedWidth), roundUp4(packing->height)), {}};
  for (BakedRegion& r : regions) {
    blit(r.image, page.image, r.rect.x, r.rect.y);
    extrude(page.image, r.rect);
  }
  page.regions = std::move(regions);
  return page;
}

Status writePage(const AtlasPage& page, const Manifest& manifest, const std::string& folder) {
  const std::string base = (std::filesystem::path(folder) / page.name).string();
  if (Status s = savePage(page.image, base + ".page"); !s) return s;

  // One region per line, keys in reading order: the file is read by people in reviews too.
  using Json = nlohmann::ordered_json;
  std::ostringstream text;
  text << "{\n  \"page\": " << Json(page.name + ".page").dump()
       << ",\n  \"scale\": " << number(manifest.scale).dump();
  if (manifest.pixelsPerUnit > 0) text << ",\n  \"pixelsPerUnit\": " << number(manifest.pixelsPerUnit).dump();
  text << ",\n  \"size\": [" << page.image.width() << ", " << page.image.height() << "],\n  \"regions\": {";
  std::vector<const BakedRegion*> sorted;
  for (const BakedRegion& r : page.regions) sorted.push_back(&r);
  std::sort(sorted.begin(), sorted.end(),
            [](const BakedRegion* a, const BakedRegion* b) { return a->def->name < b->def->name; });
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const BakedRegion& r = *sorted[i];
    const RegionSpec& s = *r.def;
    Json entry = {{"x", r.rect.x},
                  {"y", r.rect.y},
                  {"w", r.rect.w},
                  {"h", r.rect.h},
                  {"pivot", {number(s.pivot[0]), number(s.pivot[1])}},
                  {"border", {s.border[0], s.border[1], s.border[2], s.border[3]}}};
    if (const std::optional<Rect> c = contentRect(r.image)) entry["content"] = {c->x, c->y, c->w, c->h};
    if (const std::optional<Rect> o = opaqueRect(r.image)) entry["opaque"] = {o->x, o->y, o->w, o->h};
    text << (i ? ",\n    " : "\n    ") << Json(s.name).dump() << ": " << entry.dump();
  }
  text << "\n  }\n}\n";

  std::ofstream out(base + ".json", std::ios::binary | std::ios::trunc);
  out << text.str();
  if (!out) return Error{"cannot write " + base + ".json"};
  return Done{};
}

}  // namespace bv::artbake
