#include "tools/artbake/manifest.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace bv::artbake {
namespace {

using nlohmann::json;

// Reads one manifest entry, remembering where it is so every complaint names its place.
class Reader {
 public:
  Reader(std::string file, std::string where) : file_(std::move(file)), where_(std::move(where)) {}

  Error fail(const std::string& what) const {
    return Error{"manifest " + file_ + ": " + where_ + ": " + what};
  }

  template <std::size_t N>
  bool numbers(const json& j, const char* key, std::array<double, N>& out, std::string& problem) const {
    if (!j.contains(key)) return true;
    const json& v = j.at(key);
    if (!v.is_array() || v.size() != N) {
      problem = std::string("'") + key + "' must be an array of " + std::to_string(N) + " numbers";
      return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
      if (!v[i].is_number()) {
        problem = std::string("'") + key + "' must hold numbers";
        return false;
      }
      out[i] = v[i].get<double>();
    }
    return true;
  }

  template <std::size_t N>
  bool integers(const json& j, const char* key, std::array<int, N>& out, std::string& problem) const {
    std::array<double, N> d{};
    for (std::size_t i = 0; i < N; ++i) d[i] = out[i];
    if (!numbers(j, key, d, problem)) return false;
    for (std::size_t i = 0; i < N; ++i) {
      if (d[i] != static_cast<double>(static_cast<int>(d[i]))) {
        problem = std::string("'") + key + "' must hold whole numbers";
        return false;
      }
      out[i] = static_cast<int>(d[i]);
    }
    return true;
  }

 private:
  std::string file_;
  std::string where_;
};

bool parseColour(const std::string& text, Rgba& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  const auto byte = [&](std::size_t at) {
    return static_cast<std::uint8_t>(std::strtoul(text.substr(at, 2).c_str(), nullptr, 16));
  };
  out = {byte(1), byte(3), byte(5), text.size() == 9 ? byte(7) : std::uint8_t{255}};
  return true;
}

Result<Layer> parseLayer(const json& j, const Reader& r, const std::filesystem::path& base, Rect defaultBox) {
  if (!j.is_object()) return r.fail("a layer must be an object");
  const int kinds = static_cast<int>(j.contains("svg")) + static_cast<int>(j.contains("emoji")) +
                    static_cast<int>(j.contains("fill"));
  if (kinds != 1) return r.fail("a layer needs exactly one of 'svg', 'emoji' or 'fill'");

  Layer layer;
  if (j.contains("svg")) {
    if (!j["svg"].is_string()) return r.fail("'svg' must be a path");
    layer.kind = Layer::Kind::Svg;
    layer.svgPath = (base / j["svg"].get<std::string>()).lexically_normal().string();
  } else if (j.contains("emoji")) {
    if (!j["emoji"].is_string()) return r.fail("'emoji' must be a hex code point such as \"1F34E\"");
    const std::string hex = j["emoji"].get<std::string>();
    char* end = nullptr;
    const unsigned long cp = std::strtoul(hex.c_str(), &end, 16);
    if (hex.empty() || *end != '\0' || cp == 0 || cp > 0x10FFFF)
      return r.fail("bad code point '" + hex + "'");
    layer.kind = Layer::Kind::Emoji;
    layer.codepoint = static_cast<char32_t>(cp);
  } else {
    if (!j["fill"].is_string() || !parseColour(j["fill"].get<std::string>(), layer.fill)) {
      return r.fail("'fill' must be \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    layer.kind = Layer::Kind::Fill;
  }

  std::array<int, 4> box{defaultBox.x, defaultBox.y, defaultBox.w, defaultBox.h};
  std::string problem;
  if (!r.integers(j, "box", box, problem)) return r.fail(problem);
  layer.box = {box[0], box[1], box[2], box[3]};
  if (layer.box.empty()) return r.fail("'box' must have a positive size");
  layer.origin = {layer.box.x + layer.box.w / 2.0, layer.box.y + layer.box.h / 2.0};
  if (!r.numbers(j, "origin", layer.origin, problem)) return r.fail(problem);
  std::array<double, 1> rotate{0.0}, opacity{1.0};
  if (j.contains("rotate")) {
    if (!j["rotate"].is_number()) return r.fail("'rotate' must be a number of degrees");
    rotate[0] = j["rotate"].get<double>();
  }
  if (j.contains("opacity")) {
    if (!j["opacity"].is_number()) return r.fail("'opacity' must be a number in [0, 1]");
    opacity[0] = j["opacity"].get<double>();
  }
  layer.rotateDegrees = rotate[0];
  layer.opacity = opacity[0];
  if (j.contains("recolour")) {
    if (layer.kind != Layer::Kind::Svg || !j["recolour"].is_object()) {
      return r.fail("'recolour' is an object of colour pairs on an 'svg' layer");
    }
    for (const auto& [from, to] : j["recolour"].items()) {
      if (!to.is_string()) return r.fail("'recolour' values must be colours");
      layer.recolour.emplace_back(from, to.get<std::string>());
    }
  }
  return layer;
}

Result<RegionSpec> parseRegion(const json& raw, const json& styles, const std::string& file,
                               const std::filesystem::path& base, const std::string& firstPage) {
  Reader r(file, "a region");
  if (!raw.is_object() || !raw.contains("name") || !raw["name"].is_string()) return r.fail("needs a 'name'");
  RegionSpec def;
  def.name = raw["name"].get<std::string>();
  r = Reader(file, "region '" + def.name + "'");

  json j = json::object();
  if (raw.contains("style")) {
    if (!raw["style"].is_string() || !styles.contains(raw["style"].get<std::string>())) {
      return r.fail("unknown style");
    }
    j = styles[raw["style"].get<std::string>()];
  }
  for (const auto& [key, value] : raw.items()) j[key] = value;

  std::array<int, 2> size{0, 0};
  std::string problem;
  if (!j.contains("size")) return r.fail("needs a 'size'");
  if (!r.integers(j, "size", size, problem)) return r.fail(problem);
  if (size[0] <= 0 || size[1] <= 0) return r.fail("'size' must be positive");
  def.width = size[0];
  def.height = size[1];
  if (!r.numbers(j, "pivot", def.pivot, problem)) return r.fail(problem);
  if (!r.integers(j, "border", def.border, problem)) return r.fail(problem);
  const auto& [left, top, right, bottom] = def.border;
  if (left < 0 || top < 0 || right < 0 || bottom < 0 || left + right > def.width ||
      top + bottom > def.height) {
    return r.fail("'border' insets must be non-negative and fit inside the region");
  }
  def.page = firstPage;
  if (j.contains("page")) {
    if (!j["page"].is_string()) return r.fail("'page' must be a page name");
    def.page = j["page"].get<std::string>();
  }

  std::array<int, 4> box{0, 0, def.width, def.height};
  if (!r.integers(j, "box", box, problem)) return r.fail(problem);
  const Rect defaultBox{box[0], box[1], box[2], box[3]};

  if (j.contains("layers")) {
    if (!j["layers"].is_array() || j["layers"].empty()) return r.fail("'layers' must be a non-empty array");
    for (const json& l : j["layers"]) {
      Result<Layer> layer = parseLayer(l, r, base, defaultBox);
      if (!layer) return layer.error();
      def.layers.push_back(std::move(layer.value()));
    }
  } else {
    json single = json::object();
    for (const char* key : {"svg", "emoji", "fill", "recolour", "rotate", "origin", "opacity"}) {
      if (j.contains(key)) single[key] = j[key];
    }
    Result<Layer> layer = parseLayer(single, r, base, defaultBox);
    if (!layer) return layer.error();
    def.layers.push_back(std::move(layer.value()));
  }
  return def;
}

}  // namespace

Result<Manifest> loadManifest(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{"missing manifest file " + path};
  std::ostringstream text;
  text << in.rdbuf();
  const json root = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  const Reader r(path, "top level");
  if (root.is_discarded() || !root.is_object()) return r.fail("not a JSON object");

  Manifest m;
  if (root.contains("scale")) {
    if (!root["scale"].is_number() || root["scale"].get<double>() <= 0)
      return r.fail("'scale' must be positive");
    m.scale = root["scale"].get<double>();
  }
  if (root.contains("pixelsPerUnit")) {
    if (!root["pixelsPerUnit"].is_number()) return r.fail("'pixelsPerUnit' must be a number");
    m.pixelsPerUnit = root["pixelsPerUnit"].get<double>();
  }
  if (!root.contains("pages") || !root["pages"].is_array() || root["pages"].empty()) {
    return r.fail("needs a non-empty 'pages' array");
  }
  std::set<std::string> pageNames;
  for (const json& p : root["pages"]) {
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
      return r.fail("every page needs a 'name'");
    PageSpec page{p["name"].get<std::string>(), 2048};
    if (p.contains("width")) {
      if (!p["width"].is_number_integer() || p["width"].get<int>() <= 0)
        return r.fail("page width must be positive");
      page.width = p["width"].get<int>();
    }
    if (!pageNames.insert(page.name).second) return r.fail("page '" + page.name + "' appears twice");
    m.pages.push_back(page);
  }

  const json styles = root.contains("styles") && root["styles"].is_object() ? root["styles"] : json::object();
  if (!root.contains("regions") || !root["regions"].is_array()) return r.fail("needs a 'regions' array");
  const std::filesystem::path base = std::filesystem::path(path).parent_path();
  std::set<std::string> names;
  for (const json& raw : root["regions"]) {
    Result<RegionSpec> region = parseRegion(raw, styles, path, base, m.pages.front().name);
    if (!region) return region.error();
    if (!pageNames.count(region->page)) return r.fail("region '" + region->name + "' names unknown page");
    if (!names.insert(region->name).second) return r.fail("region '" + region->name + "' appears twice");
    m.regions.push_back(std::move(region.value()));
  }
  return m;
}

}  // namespace bv::artbake
