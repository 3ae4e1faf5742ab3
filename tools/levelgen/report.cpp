#include "tools/levelgen/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/render/image_io.h"
#include "tools/levelgen/calibrate.h"
#include "tools/levelgen/canvas.h"

namespace brightvale::levelgen {

namespace {

std::string Fixed(double v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

std::string Stars(const LevelDesign& d) {
  std::string s;
  for (size_t i = 0; i < d.stars.size(); ++i) {
    if (i) s += '/';
    s += Fixed(d.stars[i], 0);
  }
  return s;
}

}  // namespace

std::string CsvHeader() {
  std::string h =
      "level,mood,shape,rules,floors,tiles,kinds,deals,winnable,unknown,unwinnable,bot_win,covered_share,"
      "buried_kinds,hidden_tiles,clear_median_average_s,timeA,stars";
  for (const PlayerPace& p : kPaces)
    for (int k = 3; k >= 1; --k) h += std::string(",") + p.name + "_" + std::to_string(k) + "_stars";
  return h + ",target_average_3_stars,attempts,met_target,board_cols,board_rows";
}

std::string CsvRow(const LevelResult& r) {
  const LevelStats& s = r.stats;
  const double d = std::max(1, s.deals);
  std::ostringstream out;
  out << r.level << ',' << MoodName(r.design.mood) << ',' << r.design.shape << ",\"" << r.design.rules
      << "\"," << r.design.floors.size() << ',' << r.tiles << ',' << r.design.kinds.size() << ',' << s.deals
      << ',' << Fixed(s.winnable / d, 3) << ',' << Fixed(s.unknown / d, 3) << ','
      << Fixed(s.unwinnable / d, 3) << ',' << Fixed(s.botWins / d, 3) << ',' << Fixed(s.coveredShare, 3)
      << ',' << Fixed(s.buriedKinds, 2) << ',' << r.hiddenTiles << ',' << Fixed(s.clearMedian, 1) << ','
      << Fixed(r.design.timeA, 1) << ',' << Stars(r.design);
  for (const PlayerPace& p : kPaces)
    for (int k = 3; k >= 1; --k) out << ',' << Fixed(s.stars.share(p, k), 3);
  out << ',' << Fixed(TargetsFor(r.design.mood).averageThree, 2) << ',' << r.attempts << ','
      << (r.metTarget ? 1 : 0) << ',' << Fixed(r.boardWidth, 1) << ',' << Fixed(r.boardHeight, 1);
  return out.str();
}

bool WriteCsv(const std::vector<LevelResult>& levels, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  if (!out) return false;
  out << CsvHeader() << '\n';
  for (const LevelResult& r : levels) out << CsvRow(r) << '\n';
  return static_cast<bool>(out);
}

bool WriteSummary(const std::vector<LevelResult>& levels, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  if (!out) return false;
  out << "# Level set summary\n\n"
         "Stars are measured on the bot's winning runs of 200 deals per level, timed by three player\n"
         "paces (seconds):\n\n"
         "| pace | first look | per tap | new picture in the bar | needs thought | picture first free |\n"
         "|---|---|---|---|---|---|\n";
  for (const PlayerPace& p : kPaces)
    out << "| " << p.name << " | " << Fixed(p.firstLook, 1) << " | " << Fixed(p.tap, 1) << " | +"
        << Fixed(p.search, 1) << " | +" << Fixed(p.think, 1) << " | +" << Fixed(p.newKind, 1) << " |\n";
  const StarTargets t = TargetsFor(Mood::Normal), th = TargetsFor(Mood::Hard);
  out << "\nA triple counts when its third tile lands, " << Fixed(kFlightSeconds, 1)
      << " s after the tap. Targets for every level: grace at least " << Fixed(t.minGrace, 0)
      << " s; good players keep 3 stars on " << Fixed(100 * t.goodThree, 0)
      << "% of runs; average players on " << Fixed(100 * t.averageThree, 0) << "% ("
      << Fixed(100 * th.averageThree, 0)
      << "% on hard and boss levels); a relaxed player who wins always has 1 star. `levelgen check`\n"
         "fails when a row misses them.\n\n"
         "| levels | mood mix | tiles | floors | kinds | covered at start | pictures with no free tile | bot "
         "wins | "
         "lowest winnable | grace | 3rd mark | good 3 stars | average 3 stars | relaxed 3 stars | relaxed 1 "
         "star |\n"
         "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (int from = 1; from <= 1000; from += 100) {
    std::vector<const LevelResult*> part;
    for (const LevelResult& r : levels)
      if (r.level >= from && r.level < from + 100) part.push_back(&r);
    if (part.empty()) continue;
    const double n = static_cast<double>(part.size());
    auto mean = [&](auto value) {
      double s = 0;
      for (const LevelResult* r : part) s += value(*r);
      return s / n;
    };
    double lowest = 1;
    int hard = 0;
    for (const LevelResult* r : part) {
      lowest = std::min(lowest, r->stats.winnableShare());
      hard += r->design.mood == Mood::Hard || r->design.mood == Mood::Boss ? 1 : 0;
    }
    out << "| " << from << "-" << from + 99 << " | " << hard << " hard or boss | "
        << Fixed(mean([](const LevelResult& r) { return r.tiles; }), 0) << " | "
        << Fixed(mean([](const LevelResult& r) { return static_cast<double>(r.design.floors.size()); }), 1)
        << " | "
        << Fixed(mean([](const LevelResult& r) { return static_cast<double>(r.design.kinds.size()); }), 1)
        << " | " << Fixed(100 * mean([](const LevelResult& r) { return r.stats.coveredShare; }), 0) << "% | "
        << Fixed(mean([](const LevelResult& r) { return r.stats.buriedKinds; }), 2) << " | "
        << Fixed(100 * mean([](const LevelResult& r) { return r.stats.botWinRate(); }), 0) << "% | "
        << Fixed(100 * lowest, 1) << "% | "
        << Fixed(mean([](const LevelResult& r) { return r.design.timeA; }), 1) << " s | "
        << Fixed(mean([](const LevelResult& r) { return r.design.stars.size() > 3 ? r.design.stars[3] : 0; }),
                 0);
    for (const auto& paceStars :
         {std::pair{&kGoodPace, 3}, {&kAveragePace, 3}, {&kRelaxedPace, 3}, {&kRelaxedPace, 1}})
      out << " | "
          << Fixed(100 * mean([&](const LevelResult& r) {
                     return r.stats.stars.share(*paceStars.first, paceStars.second);
                   }),
                   1)
          << "%";
    out << " |\n";
  }
  return static_cast<bool>(out);
}

bool WriteCurveChart(const std::vector<LevelResult>& levels, const std::filesystem::path& file) {
  constexpr int W = 1600, H = 900, left = 90, right = 90, top = 80, bottom = 80, panel = 380, stars = 420;
  const Rgb bg{250, 248, 242}, ink{40, 40, 48}, grid{220, 216, 206};
  const Rgb cWin{46, 139, 87}, cBot{230, 126, 34}, cTiles{70, 110, 200}, cTarget{200, 60, 60};
  const Rgb cCovered{150, 90, 170}, cFloors{120, 120, 120};
  Canvas c(W, H + panel + stars, bg);
  const int pw = W - left - right, ph = H - top - bottom;
  int maxLevel = 1;
  for (const auto& r : levels) maxLevel = std::max(maxLevel, r.level);
  auto X = [&](double level) {
    return left + static_cast<int>(std::lround((level - 1) / std::max(1, maxLevel - 1) * pw));
  };
  auto Y = [&](double share) { return top + ph - static_cast<int>(std::lround(share * ph)); };
  auto YT = [&](double tiles) { return top + ph - static_cast<int>(std::lround(tiles / 250.0 * ph)); };

  for (int i = 0; i <= 10; ++i) {
    c.box(left, Y(i / 10.0), pw, 1, grid);
    c.text(left - 60, Y(i / 10.0) - 7, std::to_string(i * 10) + "%", ink, 2);
    c.text(W - right + 12, Y(i / 10.0) - 7, std::to_string(i * 25), cTiles, 2);
  }
  const int step = maxLevel > 500 ? 100 : maxLevel > 100 ? 20 : maxLevel > 20 ? 5 : 1;
  for (int l = step; l <= maxLevel; l += step) {
    c.box(X(l), top, 1, ph, grid);
    c.text(X(l) - Canvas::textWidth(std::to_string(l)) / 2, top + ph + 12, std::to_string(l), ink, 2);
  }
  c.frame(left, top, pw, ph, ink);
  c.box(left, Y(0.90), pw, 2, cTarget, 160);

  // Points per level; a running mean over ten levels as the line, so the rhythm shows.
  auto series = [&](auto value, Rgb color, auto yOf) {
    for (const auto& r : levels) c.box(X(r.level) - 1, yOf(value(r)) - 1, 3, 3, color, 110);
    int px = -1, py = -1;
    for (size_t i = 0; i < levels.size(); ++i) {
      double sum = 0;
      int n = 0;
      for (size_t j = i >= 4 ? i - 4 : 0; j < std::min(levels.size(), i + 6); ++j, ++n)
        sum += value(levels[j]);
      const int x = X(levels[i].level), y = yOf(sum / n);
      if (px >= 0) c.line(px, py, x, y, color, 3);
      px = x;
      py = y;
    }
  };
  series([](const LevelResult& r) { return static_cast<double>(r.tiles); }, cTiles, YT);
  series([](const LevelResult& r) { return r.stats.botWinRate(); }, cBot, Y);
  series([](const LevelResult& r) { return r.stats.winnableShare(); }, cWin, Y);
  series([](const LevelResult& r) { return r.stats.coveredShare; }, cCovered, Y);
  series([](const LevelResult& r) { return static_cast<double>(r.design.floors.size()) * 25; }, cFloors, YT);

  c.text(left, 20, "BRIGHTVALE TILES - DIFFICULTY CURVE", ink, 3);
  int lx = left;
  for (auto [name, color] : {std::pair{"WINNABLE", cWin},
                             {"BOT WINS", cBot},
                             {"COVERED AT START", cCovered},
                             {"TILES (RIGHT)", cTiles},
                             {"FLOORS X25 (RIGHT)", cFloors},
                             {"90% TARGET", cTarget}}) {
    c.box(lx, 50, 24, 10, color);
    c.text(lx + 32, 48, name, ink, 2);
    lx += 48 + Canvas::textWidth(name);
  }
  c.text(left + pw / 2 - 40, H - 34, "LEVEL", ink, 2);

  // The rhythm, level by level: the bot's win rate as bars coloured by mood, for a stretch
  // of the set where every mood has settled in.
  const Rgb moodColor[5] = {{150, 150, 150}, {120, 190, 120}, {90, 140, 210}, {230, 150, 60}, {200, 70, 70}};
  const int from = maxLevel >= 180 ? 101 : 1, to = std::min(maxLevel, from + 79);
  const int py0 = H + 50, ph2 = panel - 110;
  c.text(left, H + 10, "RHYTHM: BOT WINS, LEVELS " + std::to_string(from) + "-" + std::to_string(to), ink, 2);
  int lx2 = left + 560;
  for (int m = 1; m < 5; ++m) {
    const char* names[5] = {"", "EASY", "NORMAL", "HARD", "BOSS"};
    c.box(lx2, H + 12, 24, 10, moodColor[m]);
    c.text(lx2 + 32, H + 10, names[m], ink, 2);
    lx2 += 56 + Canvas::textWidth(names[m]);
  }
  for (int i = 0; i <= 4; ++i) {
    const int y = py0 + ph2 - ph2 * i / 4;
    c.box(left, y, pw, 1, grid);
    c.text(left - 60, y - 7, std::to_string(i * 25) + "%", ink, 2);
  }
  const int n = to - from + 1, bw = pw / std::max(1, n);
  for (const auto& r : levels) {
    if (r.level < from || r.level > to) continue;
    const int x = left + (r.level - from) * bw;
    const int hgt = static_cast<int>(std::lround(r.stats.botWinRate() * ph2));
    c.box(x + 2, py0 + ph2 - hgt, bw - 4, hgt, moodColor[static_cast<int>(r.design.mood)]);
    if ((r.level - from) % 10 == 0) c.text(x, py0 + ph2 + 10, std::to_string(r.level), ink, 2);
  }
  c.frame(left, py0, pw, ph2 + 1, ink);

  // Stars per pace over the set: shares of won runs, a running mean over ten levels as the
  // line and each level as a dot.
  const int sy0 = H + panel + 50, sh = stars - 110;
  auto SY = [&](double share) { return sy0 + sh - static_cast<int>(std::lround(share * sh)); };
  c.text(left, H + panel + 10, "STARS PER PACE (SHARE OF WON RUNS)", ink, 2);
  for (int i = 0; i <= 4; ++i) {
    c.box(left, SY(i / 4.0), pw, 1, grid);
    c.text(left - 60, SY(i / 4.0) - 7, std::to_string(i * 25) + "%", ink, 2);
  }
  c.box(left, SY(0.8), pw, 2, cTarget, 120);
  c.box(left, SY(0.5), pw, 2, cTarget, 120);
  const Rgb cGood{46, 139, 87}, cAverage{70, 110, 200}, cRelaxed{230, 126, 34}, cOne{150, 90, 170};
  struct Line {
    const char* name;
    const PlayerPace* pace;
    int stars;
    Rgb color;
  } lines[] = {{"GOOD 3 STARS", &kGoodPace, 3, cGood},
               {"AVERAGE 3 STARS", &kAveragePace, 3, cAverage},
               {"RELAXED 3 STARS", &kRelaxedPace, 3, cRelaxed},
               {"RELAXED 1 STAR", &kRelaxedPace, 1, cOne}};
  int lx3 = left + 560;
  for (const Line& l : lines) {
    const auto value = [&](const LevelResult& r) { return r.stats.stars.share(*l.pace, l.stars); };
    for (const auto& r : levels) c.box(X(r.level) - 1, SY(value(r)) - 1, 3, 3, l.color, 90);
    int px = -1, py = -1;
    for (size_t i = 0; i < levels.size(); ++i) {
      double sum = 0;
      int count = 0;
      for (size_t j = i >= 4 ? i - 4 : 0; j < std::min(levels.size(), i + 6); ++j, ++count)
        sum += value(levels[j]);
      const int x = X(levels[i].level), y = SY(sum / count);
      if (px >= 0) c.line(px, py, x, y, l.color, 2);
      px = x;
      py = y;
    }
    c.box(lx3, H + panel + 12, 24, 10, l.color);
    c.text(lx3 + 32, H + panel + 10, l.name, ink, 2);
    lx3 += 56 + Canvas::textWidth(l.name);
  }
  c.frame(left, sy0, pw, sh + 1, ink);
  return bv::savePng(file, c.image());
}

bool WriteContactSheet(const std::vector<LevelResult>& levels, const std::filesystem::path& file,
                       int columns) {
  constexpr int cell = 96, label = 14, pad = 6;
  const int rows = (static_cast<int>(levels.size()) + columns - 1) / columns;
  const Rgb bg{36, 38, 46}, ink{230, 230, 230};
  Canvas c(columns * cell, std::max(1, rows) * (cell + label), bg);
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelResult& r = levels[i];
    const int cx = static_cast<int>(i % static_cast<size_t>(columns)) * cell;
    const int cy = static_cast<int>(i / static_cast<size_t>(columns)) * (cell + label);
    const model::Layout& L = r.layout;
    c.text(cx + 4, cy + 2, std::to_string(r.level), r.metTarget ? ink : Rgb{255, 90, 90}, 1);
    if (L.size() == 0) continue;
    // Fit the whole board area (9 x 11 cells) so sizes compare across thumbnails.
    const double unit =
        std::min((cell - 2.0 * pad) / (kBoardCols + 1), (cell - 2.0 * pad) / (kBoardRows + 1));
    const model::Layout::Box b = L.bounds();
    const double mx = (b.minX + b.maxX) / 2, my = (b.minY + b.maxY) / 2;
    const int floors = std::max(1, L.floorCount());
    for (const model::Tile& t : L.tiles()) {
      const double shade = floors > 1 ? static_cast<double>(t.floor) / (floors - 1) : 0;
      const Rgb face{static_cast<uint8_t>(90 + 150 * shade), static_cast<uint8_t>(120 + 110 * shade),
                     static_cast<uint8_t>(200 - 40 * shade)};
      const double px = cx + cell / 2.0 + (t.x - mx) / model::Layout::kTileSize * unit;
      const double py = cy + label + cell / 2.0 - (t.y - my) / model::Layout::kTileSize * unit;
      const int s = std::max(2, static_cast<int>(unit) - 1);
      c.box(static_cast<int>(px - s / 2.0) + 1, static_cast<int>(py - s / 2.0) + 1, s, s, Rgb{10, 10, 14},
            140);
      c.box(static_cast<int>(px - s / 2.0), static_cast<int>(py - s / 2.0), s, s, face);
    }
  }
  return bv::savePng(file, c.image());
}

}  // namespace brightvale::levelgen
