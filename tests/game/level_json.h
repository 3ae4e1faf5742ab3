#pragma once
// Small in-memory Tiled maps for tests, in the board's level format. Header-only, so every
// test program that builds a rig can use it without another source file.

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace brightvale::test {

// A floor as rows of '#' (tile) and '.' (empty), top row first, with its offset in cells.
struct FloorSpec {
  std::vector<std::string> rows;
  float dx = 0, dy = 0;
};

inline std::string MakeLevelJson(const std::vector<FloorSpec>& floors, const std::string& kinds) {
  size_t W = 1, H = 1;
  for (const auto& f : floors) {
    W = std::max(W, f.rows.empty() ? 1 : f.rows[0].size());
    H = std::max(H, f.rows.size());
  }
  nlohmann::json layers = nlohmann::json::array();
  for (const auto& f : floors) {
    const size_t w = f.rows.empty() ? 1 : f.rows[0].size(), h = std::max<size_t>(1, f.rows.size());
    std::vector<int> data;
    for (const auto& r : f.rows)
      for (char c : r) data.push_back(c == '#' ? 1 : 0);
    if (f.rows.empty()) data.push_back(0);
    layers.push_back({{"type", "tilelayer"},
                      {"name", "Floor" + std::to_string(layers.size() + 1)},
                      {"width", w},
                      {"height", h},
                      {"offsetx", (f.dx + (static_cast<float>(W) - static_cast<float>(w)) / 2) * 120},
                      {"offsety", (-f.dy + (static_cast<float>(H) - static_cast<float>(h)) / 2) * 120},
                      {"data", data}});
  }
  nlohmann::json map = {{"type", "map"},
                        {"orientation", "orthogonal"},
                        {"width", W},
                        {"height", H},
                        {"tilewidth", 120},
                        {"tileheight", 120},
                        {"properties", {{{"name", "kinds"}, {"type", "string"}, {"value", kinds}}}},
                        {"layers", layers}};
  return map.dump();
}

}  // namespace brightvale::test
