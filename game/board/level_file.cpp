#include "game/board/level_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace brightvale {

using nlohmann::json;

int LevelLayoutData::cellCount() const {
  int n = 0;
  for (const auto& f : floors) n += static_cast<int>(f.cells.size());
  return n;
}

namespace {

struct Fault {
  std::string text;
};

[[noreturn]] void fail(const std::string& text) { throw Fault{text}; }

std::vector<float> parseNumberList(const std::string& text, const char* what) {
  std::vector<float> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    const size_t a = item.find_first_not_of(" \t"), b = item.find_last_not_of(" \t");
    if (a == std::string::npos) fail(std::string("property '") + what + "' has an empty entry");
    item = item.substr(a, b - a + 1);
    float v = 0;
    const auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
    if (ec != std::errc() || p != item.data() + item.size())
      fail(std::string("property '") + what + "' has '" + item + "', not a number");
    out.push_back(v);
  }
  return out;
}

constexpr int kMaxLayerCells = 64;

const json* findProperty(const json& map, const char* name) {
  auto it = map.find("properties");
  if (it == map.end()) return nullptr;
  if (!it->is_array()) fail("'properties' is not a list");
  for (const auto& p : *it)
    if (p.is_object() && p.value("name", "") == name) {
      if (!p.contains("value")) fail(std::string("property '") + name + "' has no value");
      return &p["value"];
    }
  return nullptr;
}

// The map's own properties: picture kinds, time and star thresholds.
void readProperties(const json& map, LevelLayoutData& out) {
  if (const json* kinds = findProperty(map, "kinds")) {
    const std::string text = kinds->is_string() ? kinds->get<std::string>() : std::string();
    if (!kinds->is_string()) fail("property 'kinds' must be a string such as \"1,2,3\"");
    if (!text.empty())
      for (float k : parseNumberList(text, "kinds")) {
        const int kind = static_cast<int>(k);
        if (static_cast<float>(kind) != k || !ItemData::Get(kind))
          fail("unknown picture kind " + std::to_string(k) + " (kinds are 1 to " +
               std::to_string(Config::ITEM_TYPE_COUNT) + ")");
        out.kinds.push_back(kind);
      }
  }
  if (const json* t = findProperty(map, "timeA")) {
    if (!t->is_number()) fail("property 'timeA' must be a number of seconds");
    const float v = t->get<float>();
    if (!(v >= 0 && v <= 600)) fail("property 'timeA' must be between 0 and 600 seconds");
    out.config.timeA = v;
  }
  if (const json* s = findProperty(map, "stars")) {
    if (!s->is_string()) fail("property 'stars' must be a string such as \"0,25,50,75\"");
    std::vector<float> v = parseNumberList(s->get<std::string>(), "stars");
    if (v.size() != 4) fail("property 'stars' needs four thresholds");
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] < 0 || v[i] > 100 || (i > 0 && v[i] < v[i - 1]))
        fail("property 'stars' must rise from 0 to at most 100");
    out.config.listScrore_Stars = v;
  }
}

// One tile layer as a floor; `index` names a layer that has no name.
LevelFloor readFloor(const json& map, const json& layer, int tw, int th, size_t index) {
  LevelFloor floor;
  floor.name = layer.value("name", "Floor" + std::to_string(index + 1));
  const std::string where = "layer '" + floor.name + "': ";
  const int w = layer.value("width", 0), h = layer.value("height", 0);
  if (w <= 0 || h <= 0 || w > kMaxLayerCells || h > kMaxLayerCells)
    fail(where + "width and height must be 1 to " + std::to_string(kMaxLayerCells));
  if (layer.contains("encoding") && layer["encoding"] != "csv")
    fail(where + "only CSV tile data is supported (Map > Map Properties > Tile Layer Format: CSV)");
  auto data = layer.find("data");
  if (data == layer.end() || !data->is_array()) fail(where + "no tile data");
  if (static_cast<int>(data->size()) != w * h)
    fail(where + "has " + std::to_string(data->size()) + " cells, expected " + std::to_string(w * h) +
         " (truncated?)");
  const int halfW = w / 2, halfH = h / 2;
  floor.bounds = {-halfW, -halfH, w - halfW, h - halfH};
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const json& gid = (*data)[static_cast<size_t>(r * w + c)];
      if (!gid.is_number_unsigned() && !gid.is_number_integer()) fail(where + "tile data must be numbers");
      if (gid.is_number_integer() && gid.get<int64_t>() < 0)
        fail(where + "tile data must be 0 (empty) or a tile number, not " +
             std::to_string(gid.get<int64_t>()));
      if (gid.get<int64_t>() != 0) floor.cells.push_back({c - halfW, (h - 1 - r) - halfH});
    }
  // Reading order is bottom row first, left to right; keep the cells that way.
  std::sort(floor.cells.begin(), floor.cells.end(),
            [](Vector2Int a, Vector2Int b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  // Positions relative to the map's centre, exactly as the editor shows the layer.
  const float mapW = static_cast<float>(map.value("width", w)),
              mapH = static_cast<float>(map.value("height", h));
  // An offset is a drawing shift within the largest map a layer may span; anything else
  // (1e308, say) would put the floor off screen and break every transform under it.
  auto offset = [&](const char* key, int tile) {
    const json* v = layer.contains(key) ? &layer[key] : nullptr;
    if (!v) return 0.0f;
    if (!v->is_number()) fail(where + key + " must be a number");
    const double cells = v->get<double>() / tile;
    if (!std::isfinite(cells) || std::abs(cells) > kMaxLayerCells)
      fail(where + key + " must be finite and within the map (at most " + std::to_string(kMaxLayerCells) +
           " tiles)");
    return static_cast<float>(cells);
  };
  const float ox = offset("offsetx", tw);
  const float oy = offset("offsety", th);
  floor.offsetCells = {ox + static_cast<float>(halfW) - (mapW - 1) / 2,
                       -oy - static_cast<float>(h - 1 - halfH) + (mapH - 1) / 2};
  return floor;
}

LevelLayoutData parse(const json& map, const std::string& source) {
  if (!map.is_object()) fail("not a Tiled map");
  if (map.value("orientation", "orthogonal") != "orthogonal") fail("only orthogonal maps are supported");
  if (map.value("infinite", false))
    fail("infinite maps are not supported (uncheck Infinite in the map properties)");
  const int tw = map.value("tilewidth", 0), th = map.value("tileheight", 0);
  if (tw <= 0 || th <= 0) fail("tilewidth and tileheight must be positive");

  LevelLayoutData out;
  out.source = source;

  readProperties(map, out);

  auto layers = map.find("layers");
  if (layers == map.end() || !layers->is_array()) fail("no layers");
  for (const auto& layer : *layers) {
    if (!layer.is_object() || layer.value("type", "") != "tilelayer") continue;
    out.floors.push_back(readFloor(map, layer, tw, th, out.floors.size()));
  }
  if (out.floors.empty()) fail("no tile layers (one per floor)");
  if (static_cast<int>(out.floors.size()) > kMaxFloors)
    fail(std::to_string(out.floors.size()) + " floors, but only " + std::to_string(kMaxFloors) +
         " floor layers exist");
  if (out.cellCount() > 0 && out.kinds.empty())
    fail("no picture kinds (property 'kinds') for " + std::to_string(out.cellCount()) + " cells");
  return out;
}

}  // namespace

LevelParse ParseLevelJson(std::string_view text, const std::string& source) {
  LevelParse r;
  try {
    r.layout = parse(json::parse(text), source);
  } catch (const Fault& f) {
    r.error = "Level " + source + ": " + f.text;
  } catch (const json::exception& e) {
    r.error = "Level " + source + ": broken JSON (" + std::string(e.what()) + ")";
  }
  return r;
}

LevelParse ParseLevelFile(const std::filesystem::path& file, const std::string& source) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {std::nullopt, "Level " + source + ": file missing (" + file.string() + ")"};
  std::stringstream buf;
  buf << in.rdbuf();
  return ParseLevelJson(buf.str(), source);
}

std::vector<std::string> CheckLevelLayout(const LevelLayoutData& layout, int levelNumber) {
  std::vector<std::string> faults;
  const int n = layout.cellCount();
  if (n == 0) faults.push_back("Level " + layout.source + ": no cells");
  if (n % 3 != 0)
    faults.push_back("Level " + layout.source + ": " + std::to_string(n) + " cells, not a multiple of 3");
  if (levelNumber == 1 && layout.floors.size() < 2)
    faults.push_back("Level " + layout.source + ": level 1 needs a floor 1 for its tutorial tiles");
  return faults;
}

int LevelNumberFromPath(std::string_view path) {
  constexpr std::string_view prefix = "DM_Level/Level";
  if (path.substr(0, prefix.size()) != prefix) return 0;
  path.remove_prefix(prefix.size());
  int n = 0;
  const auto [p, ec] = std::from_chars(path.data(), path.data() + path.size(), n);
  if (ec != std::errc() || p != path.data() + path.size() || n <= 0) return 0;
  return n;
}

}  // namespace brightvale
