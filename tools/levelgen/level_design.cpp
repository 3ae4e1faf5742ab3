#include "tools/levelgen/level_design.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "tools/levelgen/shapes.h"
#include "tools/levelgen/stack_guard.h"

namespace brightvale::levelgen {

int LevelDesign::cellCount() const {
  int n = 0;
  for (const FloorDesign& f : floors) n += f.mask.count();
  return n;
}

uint64_t LevelSeed(uint64_t setSeed, int level, int attempt) {
  uint64_t z = setSeed + 0x9e3779b97f4a7c15ull * static_cast<uint64_t>(level * 64 + attempt + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

namespace {

enum class Rule { Pyramid, Brick, Tower, Terrace, Scatter, Motif };

const char* RuleName(Rule r) {
  switch (r) {
    case Rule::Pyramid:
      return "pyramid";
    case Rule::Brick:
      return "brick";
    case Rule::Tower:
      return "tower";
    case Rule::Terrace:
      return "terrace";
    case Rule::Scatter:
      return "scatter";
    case Rule::Motif:
      return "motif";
  }
  return "pyramid";
}

using Rng = std::mt19937_64;

int Pick(Rng& rng, int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }
double Unit(Rng& rng) { return static_cast<double>(rng() >> 11) / static_cast<double>(1ull << 53); }

// Whether every floor-`below` tile under the place (x, y) of a floor shifted by `s` is there.
bool Supported(const FloorDesign& below, float sx, float sy, int x, int y) {
  const float dx = sx - below.shiftX, dy = sy - below.shiftY;
  int xs[2], ys[2], nx = 0, ny = 0;
  if (dx == 0) {
    xs[nx++] = x;
  } else {
    xs[nx++] = dx > 0 ? x : x - 1;
    xs[nx++] = dx > 0 ? x + 1 : x;
  }
  if (dy == 0) {
    ys[ny++] = y;
  } else {
    ys[ny++] = dy > 0 ? y : y - 1;
    ys[ny++] = dy > 0 ? y + 1 : y;
  }
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      if (!below.mask.at(xs[i], ys[j])) return false;
  return true;
}

FloorDesign Grow(const FloorDesign& below, Rule rule, const Mask& motif, Rng& rng) {
  const int w = below.mask.width(), h = below.mask.height();
  FloorDesign up{Mask(w, h), below.shiftX, below.shiftY};
  const auto toggle = [](float s) { return s == 0 ? 0.5f : 0.0f; };
  switch (rule) {
    case Rule::Pyramid:
    case Rule::Scatter:
    case Rule::Motif:
      up.shiftX = toggle(below.shiftX);
      up.shiftY = toggle(below.shiftY);
      break;
    case Rule::Brick:
      up.shiftX = toggle(below.shiftX);
      break;
    case Rule::Tower:
    case Rule::Terrace:
      break;
  }
  // Scatter keeps a place by mirror pair, so symmetric shapes stay symmetric.
  std::vector<char> keepPair(static_cast<size_t>(w * h), 0);
  for (auto& k : keepPair) k = Unit(rng) < 0.6 ? 1 : 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!Supported(below, up.shiftX, up.shiftY, x, y)) continue;
      bool on = true;
      if (rule == Rule::Terrace)
        on = below.mask.at(x - 1, y) && below.mask.at(x + 1, y) && below.mask.at(x, y - 1) &&
             below.mask.at(x, y + 1);
      if (rule == Rule::Scatter) {
        // The mirror place of x on a floor shifted by s is w - 1 - x - 2s.
        const int mx = w - 1 - x - (up.shiftX == 0 ? 0 : 1);
        keepPair[static_cast<size_t>(y * w + x)] =
            keepPair[static_cast<size_t>(y * w + std::min(x, std::max(0, mx)))];
        on = keepPair[static_cast<size_t>(y * w + x)] != 0;
      }
      if (rule == Rule::Motif) on = motif.at(x, y);
      if (on) up.mask.set(x, y);
    }
  return up;
}

// Takes the floor's places the guard allows, bottom row first, and drops the others.
void Keep(StackGuard& guard, int f, FloorDesign& floor) {
  Mask& m = floor.mask;
  for (int y = 0; y < m.height(); ++y)
    for (int x = 0; x < m.width(); ++x)
      if (m.at(x, y) &&
          !guard.tryPlace(f, static_cast<float>(x) + floor.shiftX, static_cast<float>(y) + floor.shiftY))
        m.set(x, y, false);
}

struct Built {
  std::vector<FloorDesign> floors;
  std::vector<Rule> rules;
  int cells = 0;
};

Built BuildFloors(const Mask& base, const std::vector<Rule>& rules, const Mask& motif, int floorsWanted,
                  uint64_t seed) {
  Rng rng(seed);
  Built b;
  b.floors.push_back({base, 0, 0});
  b.cells = base.count();
  StackGuard guard(base.width(), base.height(), floorsWanted);
  Keep(guard, 0, b.floors.back());
  for (int f = 1; f < floorsWanted; ++f) {
    const FloorDesign& below = b.floors.back();
    const Rule planned = rules[static_cast<size_t>(f - 1) % rules.size()];
    // Thin figures (letters, outlines) hold no pyramid, and straight stacks stop at
    // kMaxTower: a floor that keeps under a quarter of the one below tries the next rule.
    const Rule chain[3] = {planned, Rule::Brick, Rule::Tower};
    FloorDesign up;
    StackGuard kept = guard;
    Rule r = planned;
    int bestCount = -1;
    for (Rule c : chain) {
      if (bestCount >= below.mask.count() / 4) break;
      if (c == planned && bestCount >= 0) continue;
      StackGuard g = guard;
      FloorDesign u = Grow(below, c, motif, rng);
      Keep(g, f, u);
      if (u.mask.count() > bestCount) {
        bestCount = u.mask.count();
        up = std::move(u);
        kept = std::move(g);
        r = c;
      }
    }
    guard = std::move(kept);
    if (up.mask.count() < 2) break;
    b.cells += up.mask.count();
    b.floors.push_back(std::move(up));
    b.rules.push_back(r);
  }
  return b;
}

// Removes `n` tiles from the top floor, outermost first, keeping left-right symmetry when
// the floor has it: mirror pairs for even counts, centre-column tiles for odd ones.
bool TrimTop(FloorDesign& top, int n) {
  Mask& m = top.mask;
  const int w = m.width(), h = m.height();
  const int s = top.shiftX == 0 ? 0 : 1;  // a shifted floor mirrors x onto w - 1 - x - 1
  const bool sym = [&] {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int mx = w - 1 - x - s;
        if (m.at(x, y) && (mx < 0 || !m.at(mx, y))) return false;
      }
    return true;
  }();
  auto neighbours = [&](int x, int y) {
    return static_cast<int>(m.at(x - 1, y)) + m.at(x + 1, y) + m.at(x, y - 1) + m.at(x, y + 1);
  };
  struct Cand {
    int x, y, score;
  };
  std::vector<Cand> axis, pairs, any;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!m.at(x, y)) continue;
      const int mx = w - 1 - x - s;
      const int score = neighbours(x, y) * 16 + y;  // bare tiles first, top rows last
      any.push_back({x, y, score});
      if (mx == x) axis.push_back({x, y, score});
      if (mx > x) pairs.push_back({x, y, score});
    }
  auto byScore = [](const Cand& a, const Cand& b) {
    return a.score != b.score ? a.score < b.score : (a.y != b.y ? a.y < b.y : a.x < b.x);
  };
  std::sort(axis.begin(), axis.end(), byScore);
  std::sort(pairs.begin(), pairs.end(), byScore);
  std::sort(any.begin(), any.end(), byScore);
  if (!sym) {
    if (static_cast<int>(any.size()) < n) return false;
    for (int i = 0; i < n; ++i) m.set(any[static_cast<size_t>(i)].x, any[static_cast<size_t>(i)].y, false);
    return true;
  }
  // n is 1 or 2: one centre tile or one pair; else two pairs (4 = 1 mod 3) or two centre
  // tiles (2).
  auto removePair = [&](const Cand& c) {
    m.set(c.x, c.y, false);
    m.set(w - 1 - c.x - s, c.y, false);
  };
  if (n == 1 && !axis.empty()) {
    m.set(axis[0].x, axis[0].y, false);
    return true;
  }
  if (n == 1 && pairs.size() >= 2) {
    removePair(pairs[0]);
    removePair(pairs[1]);
    return true;
  }
  if (n == 2 && !pairs.empty()) {
    removePair(pairs[0]);
    return true;
  }
  if (n == 2 && axis.size() >= 2) {
    m.set(axis[0].x, axis[0].y, false);
    m.set(axis[1].x, axis[1].y, false);
    return true;
  }
  return false;
}

// Brings the count down towards `target` by taking tiles off the top floor, mirror pairs
// and outermost first, but never more than 60% of it (the figure on top must stay).
void TrimTowards(std::vector<FloorDesign>& floors, int target) {
  if (floors.size() < 2) return;
  FloorDesign& top = floors.back();
  int cells = 0;
  for (const auto& f : floors) cells += f.mask.count();
  int budget = top.mask.count() * 6 / 10;
  while (cells - target >= 2 && budget >= 2) {
    const int before = top.mask.count();
    if (!TrimTop(top, 2)) break;
    const int removed = before - top.mask.count();
    cells -= removed;
    budget -= removed;
  }
}

// How close the floors can be brought to `target` (see TrimTowards).
int Reachable(const Built& b, int target) {
  if (b.cells <= target || b.floors.size() < 2) return b.cells;
  return std::max(target, b.cells - b.floors.back().mask.count() * 6 / 10);
}

bool MakeMultipleOfThree(std::vector<FloorDesign>& floors, std::vector<Rule>& rules) {
  for (int guard = 0; guard < 16; ++guard) {
    int n = 0;
    for (const auto& f : floors) n += f.mask.count();
    if (n % 3 == 0) return n > 0;
    if (floors.size() > 1 && floors.back().mask.count() <= 4) {
      floors.pop_back();
      rules.pop_back();
      continue;
    }
    if (!TrimTop(floors.back(), n % 3)) {
      if (floors.size() == 1) return false;
      floors.pop_back();
      rules.pop_back();
    }
  }
  return false;
}

std::vector<Rule> RulesFor(Mood mood, Rng& rng, int count, double towerBias) {
  // Weights of pyramid, brick, tower, terrace, scatter, motif per mood.
  static constexpr int kWeights[5][6] = {
      {6, 2, 0, 1, 1, 1},  // tutorial
      {6, 3, 0, 1, 2, 2},  // easy: wide, open steps
      {4, 3, 1, 2, 2, 2},  // normal
      {2, 3, 3, 2, 2, 1},  // hard: more tiles straight on top
      {2, 2, 4, 2, 1, 1},  // boss
  };
  const int* w = kWeights[static_cast<int>(mood)];
  int total = 0;
  for (int i = 0; i < 6; ++i) total += w[i];
  std::vector<Rule> out;
  for (int f = 0; f < count; ++f) {
    int r = Pick(rng, total), i = 0;
    while (r >= w[i]) r -= w[i++];
    const bool tower = Unit(rng) < towerBias;
    out.push_back(tower ? Rule::Tower : static_cast<Rule>(i));
  }
  return out;
}

const ShapeDef& PickShape(const LevelPlan& plan, Rng& rng) {
  // Families by mood and progress: figures throughout, letters and animals once the
  // player is settled in, patterns for the harder levels. Only shapes whose smallest
  // drawing leaves room for the planned tiles.
  const auto& all = Shapes();
  int weights[5] = {5, 2, 4, 2, 1};  // figure, letter, animal, thing, pattern
  if (plan.level < 20) weights[1] = 0, weights[4] = 0;
  if (plan.mood == Mood::Hard || plan.mood == Mood::Boss) weights[4] = 3;
  std::vector<const ShapeDef*> pool;
  int familySize[5] = {};
  for (const auto& s : all) {
    if (s.make(s.minW, s.minH).count() > plan.targetTiles) continue;
    pool.push_back(&s);
    ++familySize[static_cast<int>(s.family)];
  }
  // A family's weight is shared by its members, so 26 letters do not crowd out the rest.
  std::vector<int> w;
  for (const ShapeDef* s : pool) {
    const int f = static_cast<int>(s->family);
    w.push_back(weights[f] * 2520 / std::max(1, familySize[f]));
  }
  int total = 0;
  for (int x : w) total += x;
  if (pool.empty() || total == 0) return all.front();
  int r = Pick(rng, total);
  size_t i = 0;
  while (r >= w[i]) r -= w[i++];
  return *pool[i];
}

}  // namespace

namespace {

struct Fitted {
  const ShapeDef* shape = nullptr;
  Built built;
  int err = 1 << 30;
};

// The size and floor count at which `shape` comes closest to the planned tiles (fewer
// extra floors on a tie).
Fitted Fit(const ShapeDef& shape, const LevelPlan& plan, const std::vector<Rule>& rules, const Mask& motif,
           uint64_t floorSeed) {
  Fitted best;
  best.shape = &shape;
  const int maxW = std::min(kBoardCols, shape.maxW), maxH = std::min(kBoardRows, shape.maxH);
  const double aspect = static_cast<double>(shape.minW) / shape.minH;
  for (int floors = std::max(1, plan.floors - 1); floors <= std::min(8, plan.floors + 3); ++floors) {
    for (int w = shape.minW; w <= maxW; ++w)
      for (int h = shape.minH; h <= maxH; ++h) {
        if (std::fabs(w - aspect * h) > 1.6) continue;  // keep the figure's proportions
        const Mask base = shape.make(w, h).placed(kBoardCols, kBoardRows);
        Built b = BuildFloors(base, rules, motif, floors, floorSeed);
        if (static_cast<int>(b.floors.size()) < std::min(floors, 2) || b.cells > kMaxLevelTiles) continue;
        const int err = std::abs(Reachable(b, plan.targetTiles) - plan.targetTiles) * 4 +
                        2 * std::abs(floors - plan.floors);
        if (err < best.err) {
          best.err = err;
          best.built = std::move(b);
        }
      }
    // Within an eighth of the plan: more floors only when badly short.
    if (floors >= plan.floors && best.err <= plan.targetTiles / 2) break;
  }
  return best;
}

}  // namespace

LevelDesign DesignLevel(const LevelPlan& plan, uint64_t seed) {
  Rng rng(seed);
  std::vector<Rule> rules = RulesFor(plan.mood, rng, 7, plan.towerBias);
  const Mask motif =
      Shapes()[static_cast<size_t>(Pick(rng, 12))].make(kBoardCols, kBoardRows);  // a first figure
  const uint64_t floorSeed = rng();

  // A shape that cannot come near the planned count (a checkerboard cannot stack as a
  // pyramid) gives way to another; the closest of a few is kept.
  Fitted best;
  for (int tries = 0; tries < 8; ++tries) {
    Fitted f = Fit(PickShape(plan, rng), plan, rules, motif, floorSeed);
    if (f.err < best.err) best = std::move(f);
    if (best.err <= std::max(24, plan.targetTiles * 4 / 6)) break;  // within a sixth, or six tiles
  }
  if (best.built.floors.empty()) {
    best.shape = &Shapes().front();
    best.built =
        BuildFloors(Shapes().front().make(3, 3).placed(kBoardCols, kBoardRows), rules, motif, 1, floorSeed);
  }
  TrimTowards(best.built.floors, plan.targetTiles);
  MakeMultipleOfThree(best.built.floors, best.built.rules);

  LevelDesign d;
  d.level = plan.level;
  d.mood = plan.mood;
  d.shape = PictureName(*best.shape, best.built.floors.front().mask);
  for (size_t i = 0; i < best.built.rules.size(); ++i) {
    if (i) d.rules += '+';
    d.rules += RuleName(best.built.rules[i]);
  }
  d.floors = std::move(best.built.floors);

  // Fisher-Yates by hand: std::shuffle differs between standard libraries, and the set
  // must rebuild byte for byte.
  std::vector<int> all;
  for (int k = 1; k <= 20; ++k) all.push_back(k);
  for (int i = static_cast<int>(all.size()) - 1; i > 0; --i)
    std::swap(all[static_cast<size_t>(i)], all[static_cast<size_t>(Pick(rng, i + 1))]);
  const int kinds = std::clamp(plan.kinds, 1, std::max(1, d.cellCount() / 3));
  d.kinds.assign(all.begin(), all.begin() + kinds);
  std::sort(d.kinds.begin(), d.kinds.end());
  return d;
}

LevelDesign TutorialLevel(int level) {
  LevelDesign d;
  d.level = level;
  d.mood = Mood::Tutorial;
  auto floor = [](const std::vector<std::string>& rows, float sx = 0, float sy = 0) {
    return FloorDesign{Mask::fromRows(rows), sx, sy};
  };
  switch (level) {
    case 1:  // six tiles; the tutorial's three lie across both rows
      d.shape = "tutorial tap";
      d.floors = {floor({"###", "###"}), floor({"..."}, 1, 0.5f)};
      d.kinds = {1, 2, 3};
      break;
    case 2:  // undo: a small heart under a pair
      d.shape = "tutorial undo";
      d.floors = {floor({".#.#.", "#####", ".###."}), floor({".##..", ".....", "....."}, 0.5f, -0.5f)};
      d.kinds = {4, 5, 6, 7};
      break;
    case 3:  // suggest: a little house with its chimney on top
      d.shape = "tutorial suggest";
      d.floors = {floor({"..#..", ".###.", "#####", "##.##", "##.##"}),
                  floor({"..#..", ".....", ".....", ".....", "....."})};
      d.kinds = {1, 8, 9, 10, 11};
      break;
    default:  // shuffle: a round flower with its heart on top
      d.shape = "tutorial shuffle";
      d.floors = {floor({".###.", "#####", "##.##", "#####", ".###."}),
                  floor({".....", ".##..", ".##..", ".....", "....."}, 0.5f, -0.5f)};
      d.kinds = {2, 3, 5, 12, 13, 14};
      break;
  }
  d.rules = "tutorial";
  return d;
}

}  // namespace brightvale::levelgen
