#include "tools/levelgen/tmj.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace brightvale::levelgen {

namespace {

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

std::string Join(const std::vector<int>& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(v[i]);
  }
  return s;
}

std::string JoinF(const std::vector<float>& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ',';
    s += Number(v[i]);
  }
  return s;
}

}  // namespace

std::string WriteTmj(const LevelDesign& d) {
  int W = 1, H = 1;
  for (const FloorDesign& f : d.floors) {
    W = std::max(W, f.mask.width());
    H = std::max(H, f.mask.height());
  }
  std::ostringstream o;
  o << "{\n"
    << " \"type\": \"map\",\n \"version\": \"1.10\",\n \"tiledversion\": \"1.10.2\",\n"
    << " \"orientation\": \"orthogonal\",\n \"renderorder\": \"right-down\",\n \"infinite\": false,\n"
    << " \"compressionlevel\": -1,\n"
    << " \"width\": " << W << ",\n \"height\": " << H << ",\n"
    << " \"tilewidth\": " << kCellPixels << ",\n \"tileheight\": " << kCellPixels << ",\n"
    << " \"nextlayerid\": " << d.floors.size() + 1 << ",\n \"nextobjectid\": 1,\n";
  o << " \"properties\": [\n"
    << "  {\"name\": \"kinds\", \"type\": \"string\", \"value\": \"" << Join(d.kinds) << "\"},\n"
    << "  {\"name\": \"timeA\", \"type\": \"float\", \"value\": " << Number(d.timeA) << "},\n"
    << "  {\"name\": \"stars\", \"type\": \"string\", \"value\": \"" << JoinF(d.stars) << "\"},\n"
    << "  {\"name\": \"shape\", \"type\": \"string\", \"value\": \"" << d.shape << "\"},\n"
    << "  {\"name\": \"mood\", \"type\": \"string\", \"value\": \"" << MoodName(d.mood) << "\"},\n"
    << "  {\"name\": \"rules\", \"type\": \"string\", \"value\": \"" << d.rules << "\"}\n"
    << " ],\n";
  o << " \"tilesets\": [\n  {\"firstgid\": 1, \"name\": \"cell\", \"tilewidth\": " << kCellPixels
    << ", \"tileheight\": " << kCellPixels
    << ", \"tilecount\": 1, \"columns\": 1, \"image\": \"cell.png\", \"imagewidth\": " << kCellPixels
    << ", \"imageheight\": " << kCellPixels << ", \"margin\": 0, \"spacing\": 0}\n ],\n";
  o << " \"layers\": [\n";
  for (size_t f = 0; f < d.floors.size(); ++f) {
    const FloorDesign& fl = d.floors[f];
    const int w = fl.mask.width(), h = fl.mask.height();
    // Layer cell (c, r) shows at x = offsetx / 120 + c - (W-1)/2 cells from the map centre,
    // y = -offsety / 120 + (H-1)/2 - r: so design cell (x, y) with shift s lands at
    // (x + sx, y + sy) against floor 0's grid.
    const double ox = kCellPixels * fl.shiftX, oy = kCellPixels * (H - h - fl.shiftY);
    o << "  {\"type\": \"tilelayer\", \"id\": " << f + 1 << ", \"name\": \"Floor" << f + 1
      << "\", \"x\": 0, \"y\": 0, \"width\": " << w << ", \"height\": " << h
      << ", \"opacity\": 1, \"visible\": true, \"offsetx\": " << Number(ox) << ", \"offsety\": " << Number(oy)
      << ",\n   \"data\": [";
    for (int r = 0; r < h; ++r) {
      o << (r ? ",\n    " : "\n    ");
      for (int c = 0; c < w; ++c) o << (c ? "," : "") << (fl.mask.at(c, h - 1 - r) ? 1 : 0);
    }
    o << "\n   ]}" << (f + 1 < d.floors.size() ? "," : "") << "\n";
  }
  o << " ]\n}\n";
  return o.str();
}

}  // namespace brightvale::levelgen
