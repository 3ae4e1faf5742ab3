#include "game/prototype/prototype_layout.h"

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace brightvale::prototype {

using nlohmann::json;

int LevelLayout::PlaceholderCount() const {
  int n = 0;
  for (const LayoutFloor& f : floors) n += static_cast<int>(f.tiles.size());
  return n;
}

int LevelLayout::BagSize() const {
  int n = 0;
  for (const LayoutBagEntry& e : bag) n += e.amount;
  return n;
}

std::string CheckLayout(const LevelLayout& layout) {
  const int floors = static_cast<int>(layout.floors.size());
  if (floors < 1 || floors > kMaxFloors)
    return "has " + std::to_string(floors) + " floors, not 1.." + std::to_string(kMaxFloors);
  for (int f = 0; f < floors; ++f) {
    const LayoutFloor& floor = layout.floors[static_cast<size_t>(f)];
    if (floor.tiles.empty()) return "floor " + std::to_string(f) + " has no placeholder";
    for (bv::Vec2 p : floor.tiles)
      if (p.x < -kBoardHalfWidth || p.x > kBoardHalfWidth || p.y < kBoardBottom || p.y > kBoardTop)
        return "floor " + std::to_string(f) + " has a placeholder off the board at (" +
               std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.y)) + ")";
  }
  if (layout.bag.empty()) return "has an empty bag";
  for (const LayoutBagEntry& e : layout.bag) {
    if (e.type < 1 || e.type > kTypeCount)
      return "has tile type " + std::to_string(e.type) + ", not 1.." + std::to_string(kTypeCount);
    if (e.amount <= 0 || e.amount % 3 != 0)
      return "has " + std::to_string(e.amount) + " tiles of type " + std::to_string(e.type) +
             ", not a positive multiple of 3";
  }
  if (layout.PlaceholderCount() != layout.BagSize())
    return "has " + std::to_string(layout.PlaceholderCount()) + " placeholders for a bag of " +
           std::to_string(layout.BagSize());
  return {};
}

namespace {

std::optional<LayoutFloor> ReadFloor(const json& j, std::string& why) {
  if (!j.is_object() || !j.contains("rows") || !j["rows"].is_array()) {
    why = "a floor without \"rows\"";
    return std::nullopt;
  }
  bv::Vec2 offset{};
  if (j.contains("offset")) {
    const json& o = j["offset"];
    if (!o.is_array() || o.size() != 2 || !o[0].is_number() || !o[1].is_number()) {
      why = "a floor \"offset\" that is not [x, y]";
      return std::nullopt;
    }
    offset = {o[0].get<float>(), o[1].get<float>()};
  }
  const json& rows = j["rows"];
  size_t width = 0;
  for (const json& r : rows) {
    if (!r.is_string()) {
      why = "a row that is not text";
      return std::nullopt;
    }
    width = std::max(width, r.get<std::string>().size());
  }
  LayoutFloor floor;
  const float h = static_cast<float>(rows.size());
  for (size_t y = 0; y < rows.size(); ++y) {
    const std::string row = rows[y].get<std::string>();
    for (size_t x = 0; x < row.size(); ++x) {
      if (row[x] == '.') continue;
      if (row[x] != '#') {
        why = std::string("a row with '") + row[x] + "' (only '#' and '.')";
        return std::nullopt;
      }
      floor.tiles.push_back(
          {offset.x + kCellSize * (static_cast<float>(x) - (static_cast<float>(width) - 1) / 2),
           offset.y + kCellSize * ((h - 1) / 2 - static_cast<float>(y))});
    }
  }
  return floor;
}

}  // namespace

LayoutParse ParseLayoutJson(std::string_view text, const std::string& source) {
  LayoutParse out;
  const json j = json::parse(text, nullptr, false);
  auto fail = [&](const std::string& why) {
    out.error = source + ": " + why;
    return out;
  };
  if (j.is_discarded()) return fail("not JSON");
  if (!j.is_object() || !j.contains("floors") || !j["floors"].is_array() || !j.contains("tiles") ||
      !j["tiles"].is_array())
    return fail("needs \"floors\" and \"tiles\" arrays");
  LevelLayout layout;
  for (const json& f : j["floors"]) {
    std::string why;
    auto floor = ReadFloor(f, why);
    if (!floor) return fail(why);
    layout.floors.push_back(std::move(*floor));
  }
  for (const json& t : j["tiles"]) {
    if (!t.is_object() || !t.contains("type") || !t.contains("amount") || !t["type"].is_number_integer() ||
        !t["amount"].is_number_integer())
      return fail("a \"tiles\" entry needs integer \"type\" and \"amount\"");
    const int64_t type = t["type"].get<int64_t>(), amount = t["amount"].get<int64_t>();
    if (type < 0 || type > 1000 || amount < 0 || amount > 100000)
      return fail("a \"tiles\" entry out of range");
    layout.bag.push_back({static_cast<int>(type), static_cast<int>(amount)});
  }
  if (std::string why = CheckLayout(layout); !why.empty()) return fail(why);
  out.layout = std::move(layout);
  return out;
}

LayoutParse ReadLayoutFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {std::nullopt, file.string() + ": cannot be read"};
  std::stringstream s;
  s << in.rdbuf();
  return ParseLayoutJson(s.str(), file.string());
}

}  // namespace brightvale::prototype
