#include "tools/levelgen/shapes.h"

#include <algorithm>
#include <cmath>

#include "tools/levelgen/glyphs.h"

namespace brightvale::levelgen {

const char* FamilyName(ShapeFamily f) {
  switch (f) {
    case ShapeFamily::Figure:
      return "figure";
    case ShapeFamily::Letter:
      return "letter";
    case ShapeFamily::Animal:
      return "animal";
    case ShapeFamily::Thing:
      return "thing";
    case ShapeFamily::Pattern:
      return "pattern";
  }
  return "figure";
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// A figure given by a test on cell centres in [-1, 1] x [-1, 1] (y up).
Mask Field(int w, int h, const std::function<bool(double u, double v)>& in) {
  Mask m(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = w > 1 ? (2.0 * x / (w - 1) - 1) : 0, v = h > 1 ? (2.0 * y / (h - 1) - 1) : 0;
      if (in(u, v)) m.set(x, y);
    }
  return m;
}

ShapeDef Figure(std::string name, int minW, int minH, std::function<bool(double, double)> in) {
  return {std::move(name), ShapeFamily::Figure, minW, minH, 9, 11, [in = std::move(in)](int w, int h) {
            return Field(w, h, in);
          }};
}

ShapeDef Pattern(std::string name, int minW, int minH, std::function<Mask(int, int)> make) {
  return {std::move(name), ShapeFamily::Pattern, minW, minH, 9, 11, std::move(make)};
}

// Drawn art, shown at its own size or scaled up (nearest cell) to the size asked for.
ShapeDef Art(std::string name, ShapeFamily family, const std::vector<std::string>& rows) {
  Mask art = Mask::fromRows(rows);
  const int w = art.width(), h = art.height();
  const int maxW = std::min(9, w * 2), maxH = std::min(11, h * 2);
  return {std::move(name), family, w, h, std::max(w, maxW), std::max(h, maxH), [art](int ww, int hh) {
            return ww == art.width() && hh == art.height() ? art : art.scaled(ww, hh);
          }};
}

ShapeDef Letter(char c) {
  const Mask g = Glyph(c);
  return {
      std::string("letter ") + c, ShapeFamily::Letter, kGlyphWidth, kGlyphHeight, 9, 11, [g](int w, int h) {
        return w == g.width() && h == g.height() ? g : g.scaled(w, h);
      }};
}

Mask Spiral(int w, int h) {
  // Walk inwards from the top-left corner, turning right whenever going on would run out
  // of the board or touch the path two cells ahead, so the turns keep a one-cell gap.
  Mask m(w, h);
  int x = 0, y = h - 1, dx = 1, dy = 0;
  m.set(x, y);
  for (int turnsInARow = 0; turnsInARow < 2;) {
    const int nx = x + dx, ny = y + dy;
    const bool inside = nx >= 0 && ny >= 0 && nx < w && ny < h;
    if (inside && !m.at(nx, ny) && !m.at(nx + dx, ny + dy)) {
      x = nx;
      y = ny;
      m.set(x, y);
      turnsInARow = 0;
    } else {
      const int t = dx;  // turn right (clockwise)
      dx = dy;
      dy = -t;
      ++turnsInARow;
    }
  }
  return m;
}

std::vector<ShapeDef> Build() {
  std::vector<ShapeDef> s;
  // Symmetric figures.
  s.push_back(Figure("block", 3, 3, [](double, double) { return true; }));
  s.push_back(
      Figure("diamond", 5, 5, [](double u, double v) { return std::fabs(u) + std::fabs(v) <= 1.05; }));
  s.push_back(Figure("disc", 5, 5, [](double u, double v) { return u * u + v * v <= 1.15; }));
  s.push_back(Figure("ring", 6, 6, [](double u, double v) {
    const double r = u * u + v * v;
    return r <= 1.15 && r >= 0.3;
  }));
  s.push_back(
      Figure("frame", 5, 5, [](double u, double v) { return std::fabs(u) > 0.55 || std::fabs(v) > 0.6; }));
  s.push_back(
      Figure("plus", 5, 5, [](double u, double v) { return std::fabs(u) <= 0.36 || std::fabs(v) <= 0.36; }));
  s.push_back(Figure("cross", 5, 5,
                     [](double u, double v) { return std::fabs(std::fabs(u) - std::fabs(v)) <= 0.4; }));
  s.push_back(Figure("heart", 7, 7, [](double u, double v) {
    const double lobe = 0.5;
    auto inLobe = [&](double cx) {
      return (u - cx) * (u - cx) + (v - 0.42) * (v - 0.42) <= lobe * lobe * 1.15;
    };
    return inLobe(-0.48) || inLobe(0.48) || (v <= 0.45 && std::fabs(u) <= (v + 1.0) * 0.68 + 0.02);
  }));
  s.push_back(Figure("pyramid", 5, 4, [](double u, double v) { return std::fabs(u) <= 1.1 - (v + 1) / 2; }));
  s.push_back(Figure("funnel", 5, 4, [](double u, double v) { return std::fabs(u) <= 1.1 - (1 - v) / 2; }));
  s.push_back(
      Figure("hourglass", 5, 5, [](double u, double v) { return std::fabs(u) <= std::fabs(v) + 0.3; }));
  s.push_back(Figure("bowtie", 5, 5, [](double u, double v) { return std::fabs(v) <= std::fabs(u) + 0.3; }));
  s.push_back(Figure("hexagon", 5, 5, [](double u, double v) {
    return std::fabs(v) <= 1.0 && std::fabs(u) + std::fabs(v) / 2 <= 1.05;
  }));
  s.push_back(Figure("octagon", 5, 5, [](double u, double v) { return std::fabs(u) + std::fabs(v) <= 1.5; }));
  s.push_back(Figure("sparkle", 7, 7, [](double u, double v) {
    return std::sqrt(std::fabs(u)) + std::sqrt(std::fabs(v)) <= 1.12;
  }));
  s.push_back(Figure("flower", 7, 7, [](double u, double v) {
    const double r = std::sqrt(u * u + v * v), a = std::atan2(v, u);
    return r <= 0.62 + 0.45 * std::fabs(std::cos(2 * a)) && !(r > 0.3 && r < 0.45);
  }));
  s.push_back(Figure("moon", 6, 7, [](double u, double v) {
    return u * u + v * v <= 1.1 && (u - 0.55) * (u - 0.55) + v * v > 0.55;
  }));
  s.push_back(Figure("drop", 5, 7, [](double u, double v) {
    const double y = (v + 1) / 2;  // 0 at the bottom
    return y < 0.55 ? u * u + (y - 0.32) * (y - 0.32) * 8 <= 1.05 : std::fabs(u) <= (1 - y) * 1.9;
  }));
  s.push_back(Figure("arrow", 5, 7, [](double u, double v) {
    return v > 0 ? std::fabs(u) <= 1.05 - v : std::fabs(u) <= 0.4;
  }));
  s.push_back(Figure("shield", 5, 6, [](double u, double v) {
    return v > -0.2 ? true : std::fabs(u) <= 1.1 + v * 0.9 + 0.05;
  }));
  s.push_back(Figure("clover", 7, 7, [](double u, double v) {
    auto in = [&](double cx, double cy) { return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= 0.3; };
    return in(0, 0.5) || in(0.5, 0) || in(-0.5, 0) || in(0, -0.5);
  }));
  // Patterns that stack interestingly.
  s.push_back(Pattern("checker", 5, 5, [](int w, int h) {
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) m.set(x, y, (x + y) % 2 == 0);
    return m;
  }));
  s.push_back(Pattern("columns", 5, 4, [](int w, int h) {
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) m.set(x, y, x % 2 == 0);
    return m;
  }));
  s.push_back(Pattern("stripes", 4, 5, [](int w, int h) {
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) m.set(x, y, y % 2 == 0);
    return m;
  }));
  s.push_back(Pattern("spiral", 7, 7, Spiral));
  s.push_back(Pattern("windows", 6, 6, [](int w, int h) {
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) m.set(x, y, x % 3 != 1 || y % 3 != 1);
    return m;
  }));
  // Letters.
  for (char c = 'A'; c <= 'Z'; ++c) s.push_back(Letter(c));
  // Animals and things, drawn row by row (top first).
  using F = ShapeFamily;
  // clang-format off
  s.push_back(Art("cat", F::Animal, {
      "#.......#",
      "##.....##",
      "#########",
      "#########",
      "##.###.##",
      "#########",
      "###.#.###",
      ".#######.",
      "..#####..",
  }));
  s.push_back(Art("fish", F::Animal, {
      "..####...",
      ".######.#",
      "#.#######",
      "########.",
      ".######.#",
      "..####...",
  }));
  s.push_back(Art("bird", F::Animal, {
      "...##....",
      "..####...",
      ".#.###...",
      "#######..",
      "..######.",
      "..#######",
      "...#####.",
      "....#.#..",
  }));
  s.push_back(Art("owl", F::Animal, {
      "#.....#",
      "##...##",
      "#######",
      "#.###.#",
      "#######",
      ".#####.",
      "#######",
      ".#####.",
      ".#...#.",
  }));
  s.push_back(Art("turtle", F::Animal, {
      "...###...",
      "..#####.#",
      ".#######.",
      "#########",
      ".#######.",
      ".#.....#.",
  }));
  s.push_back(Art("rabbit", F::Animal, {
      ".#...#.",
      ".#...#.",
      ".#...#.",
      ".##.##.",
      ".#####.",
      "#######",
      "##.#.##",
      "#######",
      ".#####.",
      "..###..",
      ".#####.",
  }));
  s.push_back(Art("crab", F::Animal, {
      "#.......#",
      "##.....##",
      ".#.#.#.#.",
      ".#######.",
      "#########",
      ".#######.",
      "#.#...#.#",
  }));
  s.push_back(Art("duck", F::Animal, {
      ".###.....",
      "#.###....",
      "#####....",
      ".###.....",
      ".#######.",
      "#########",
      ".#######.",
      "..#####..",
  }));
  s.push_back(Art("frog", F::Animal, {
      ".##...##.",
      "#.#####.#",
      "#########",
      "#########",
      ".#.....#.",
      ".#######.",
      "##.....##",
  }));
  s.push_back(Art("mouse", F::Animal, {
      "##.....##",
      "###...###",
      ".#######.",
      ".#.###.#.",
      ".#######.",
      "..#####..",
      "...###...",
  }));
  s.push_back(Art("whale", F::Animal, {
      ".......#.",
      "......#.#",
      ".######..",
      "########.",
      "#.#######",
      ".#######.",
  }));
  s.push_back(Art("penguin", F::Animal, {
      "..###..",
      ".#####.",
      "##.#.##",
      "###.###",
      "#######",
      "##...##",
      "##...##",
      "##...##",
      ".#####.",
      "##...##",
  }));
  s.push_back(Art("elephant", F::Animal, {
      "..####...",
      ".######..",
      "########.",
      "#.######.",
      "#########",
      "##.####..",
      "#..#..#..",
      "#..#..#..",
  }));
  s.push_back(Art("butterfly", F::Animal, {
      "##.....##",
      "###...###",
      "####.####",
      ".#######.",
      "####.####",
      "###...###",
      "##.....##",
  }));

  s.push_back(Art("house", F::Thing, {
      "....#....",
      "...###...",
      "..#####..",
      ".#######.",
      "#########",
      ".#######.",
      ".##.#.##.",
      ".##.#.##.",
      ".##...##.",
  }));
  s.push_back(Art("tree", F::Thing, {
      "...#...",
      "..###..",
      ".#####.",
      "..###..",
      ".#####.",
      "#######",
      "..###..",
      "...#...",
      "...#...",
      "..###..",
  }));
  s.push_back(Art("mushroom", F::Thing, {
      "..#####..",
      ".#######.",
      "##.###.##",
      "#########",
      "...###...",
      "...###...",
      "..#####..",
  }));
  s.push_back(Art("crown", F::Thing, {
      "#...#...#",
      "##.###.##",
      "#########",
      "#########",
      "#.#.#.#.#",
      "#########",
  }));
  s.push_back(Art("rocket", F::Thing, {
      "..#..",
      ".###.",
      ".###.",
      "##.##",
      "#####",
      "##.##",
      "#####",
      "#####",
      ".###.",
      "##.##",
      "#...#",
  }));
  s.push_back(Art("umbrella", F::Thing, {
      "...###...",
      ".#######.",
      "#########",
      "#.#.#.#.#",
      "....#....",
      "....#....",
      "....#....",
      "..#.#....",
      "...#.....",
  }));
  s.push_back(Art("apple", F::Thing, {
      "...#...",
      "..#....",
      ".##.##.",
      "#######",
      "#######",
      "#######",
      ".#####.",
      "..#.#..",
  }));
  s.push_back(Art("anchor", F::Thing, {
      "...#...",
      "..#.#..",
      "...#...",
      "#######",
      "...#...",
      "#..#..#",
      "##.#.##",
      ".#####.",
      "..###..",
  }));
  s.push_back(Art("bell", F::Thing, {
      "...#...",
      "..###..",
      ".#####.",
      ".#####.",
      ".#####.",
      "#######",
      "#######",
      "...#...",
  }));
  // clang-format on
  return s;
}

}  // namespace

const std::vector<ShapeDef>& Shapes() {
  static const std::vector<ShapeDef> shapes = Build();  // an immutable table
  return shapes;
}

std::string PictureName(const ShapeDef& shape, const Mask& drawing) {
  const Mask seen = drawing.trimmed();
  for (const ShapeDef& s : Shapes()) {
    if (&s == &shape) break;
    for (int w = s.minW; w <= std::min(s.maxW, seen.width() + 2); ++w)
      for (int h = s.minH; h <= std::min(s.maxH, seen.height() + 2); ++h)
        if (s.make(w, h).trimmed() == seen) return s.name;
  }
  return shape.name;
}

const ShapeDef* FindShape(const std::string& name) {
  for (const ShapeDef& s : Shapes())
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace brightvale::levelgen
