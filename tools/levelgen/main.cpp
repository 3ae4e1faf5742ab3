// levelgen: the level set of Brightvale Tiles.
//   levelgen generate --out DIR [--report DIR] [--seed N] [--from A] [--to B] [--threads N]
//                     [--deals N] [--nodes N] [--attempts N]
//       designs, measures and writes LevelA.tmj .. LevelB.tmj into DIR; the same seed gives
//       the same files, whatever the thread count
//   levelgen report --levels DIR --out DIR [--seed N] [--threads N] [--deals N] [--nodes N]
//       measures the LevelN.tmj files in DIR as they are: levels.csv, curve.png, sheet.png
//   levelgen solve FILE [--level N] [--deals N] [--seconds S]
//       the solver on random deals of one level file

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "game/board/level_file.h"
#include "game/board/model/deal.h"
#include "game/board/level_layout.h"
#include "game/board/model/solver.h"
#include "tools/levelgen/generate.h"
#include "tools/levelgen/report.h"

namespace fs = std::filesystem;
using namespace brightvale;
using namespace brightvale::levelgen;

namespace {

struct Args {
  std::string command;
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;

  bool has(const std::string& k) const { return options.count(k) != 0; }
  std::string get(const std::string& k, const std::string& fallback = "") const {
    auto it = options.find(k);
    return it == options.end() ? fallback : it->second;
  }
  long long number(const std::string& k, long long fallback) const {
    if (!has(k)) return fallback;
    const std::string text = get(k);
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || !end || *end != 0) {
      std::fprintf(stderr, "levelgen: --%s needs a whole number, not '%s'\n", k.c_str(), text.c_str());
      std::exit(2);
    }
    return v;
  }
};

Args Parse(int argc, char** argv) {
  Args a;
  if (argc > 1) a.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string s = argv[i];
    if (s.rfind("--", 0) == 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "levelgen: %s needs a value\n", s.c_str());
        std::exit(2);
      }
      a.options[s.substr(2)] = argv[++i];
    } else {
      a.positional.push_back(s);
    }
  }
  return a;
}

SetOptions SetFrom(const Args& a) {
  SetOptions o;
  o.seed = static_cast<uint64_t>(a.number("seed", static_cast<long long>(o.seed)));
  o.from = static_cast<int>(a.number("from", 1));
  o.to = static_cast<int>(a.number("to", 1000));
  o.threads = static_cast<int>(a.number("threads", 2));
  o.step = static_cast<int>(a.number("step", 1));
  o.maxAttempts = static_cast<int>(a.number("attempts", o.maxAttempts));
  o.calibration.deals = static_cast<int>(a.number("deals", o.calibration.deals));
  o.calibration.solverNodes = a.number("nodes", o.calibration.solverNodes);
  return o;
}

void PrintLevel(const LevelResult& r) {
  const LevelStats& s = r.stats;
  std::printf(
      "level %4d %-8s %-14s floors %d tiles %3d kinds %2zu | winnable %5.1f%% (unknown %d) bot %5.1f%% | "
      "clear %5.0f s timeA %4.1f stars %g/%g/%g | attempts %d%s\n",
      r.level, MoodName(r.design.mood), r.design.shape.c_str(), static_cast<int>(r.design.floors.size()),
      r.tiles, r.design.kinds.size(), 100 * s.winnableShare(), s.unknown, 100 * s.botWinRate(), s.clearMean,
      r.design.timeA, r.design.stars.size() > 1 ? r.design.stars[1] : 0,
      r.design.stars.size() > 2 ? r.design.stars[2] : 0, r.design.stars.size() > 3 ? r.design.stars[3] : 0,
      r.attempts, r.metTarget ? "" : "  MISSED");
  for (const auto& f : r.faults) std::printf("  %s\n", f.c_str());
  std::fflush(stdout);
}

bool WriteReport(const std::vector<LevelResult>& levels, const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  const bool ok = WriteCsv(levels, dir / "levels.csv") && WriteCurveChart(levels, dir / "curve.png") &&
                  WriteContactSheet(levels, dir / "sheet.png");
  if (!ok) std::fprintf(stderr, "levelgen: cannot write the report into %s\n", dir.string().c_str());
  return ok;
}

int Summary(const std::vector<LevelResult>& levels, double seconds) {
  int missed = 0, faulty = 0;
  for (const auto& r : levels) {
    missed += r.metTarget ? 0 : 1;
    faulty += r.faults.empty() ? 0 : 1;
  }
  std::printf("levelgen: %zu levels in %.1f s, %d below their winnable target, %d with faults\n",
              levels.size(), seconds, missed, faulty);
  return faulty ? 1 : 0;
}

int Generate(const Args& a) {
  if (!a.has("out")) {
    std::fprintf(stderr, "levelgen generate: --out DIR is required\n");
    return 2;
  }
  const SetOptions o = SetFrom(a);
  const fs::path out = a.get("out");
  std::error_code ec;
  fs::create_directories(out, ec);
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<LevelResult> levels = GenerateSet(o, PrintLevel);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (const LevelResult& r : levels) {
    std::ofstream f(out / ("Level" + std::to_string(r.level) + ".tmj"), std::ios::binary);
    f << r.tmj;
    if (!f) {
      std::fprintf(stderr, "levelgen: cannot write level %d into %s\n", r.level, out.string().c_str());
      return 1;
    }
  }
  if (a.has("report") && !WriteReport(levels, a.get("report"))) return 1;
  return Summary(levels, seconds);
}

int Report(const Args& a) {
  if (!a.has("levels") || !a.has("out")) {
    std::fprintf(stderr, "levelgen report: --levels DIR and --out DIR are required\n");
    return 2;
  }
  SetOptions o = SetFrom(a);
  const fs::path dir = a.get("levels");
  std::vector<int> numbers;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".tmj")
      if (int n = LevelNumberFromPath("DM_Level/" + e.path().stem().string()); n > 0) numbers.push_back(n);
  if (ec || numbers.empty()) {
    std::fprintf(stderr, "levelgen report: no LevelN.tmj files in %s\n", dir.string().c_str());
    return 1;
  }
  std::sort(numbers.begin(), numbers.end());
  std::vector<LevelResult> levels(numbers.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < numbers.size(); i = next++)
      levels[i] = MeasureLevelFile(dir / ("Level" + std::to_string(numbers[i]) + ".tmj"), numbers[i], o);
  };
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (int t = 1; t < std::max(1, o.threads); ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (const auto& r : levels) PrintLevel(r);
  if (!WriteReport(levels, a.get("out"))) return 1;
  return Summary(levels, seconds);
}

int Solve(const Args& a) {
  if (a.positional.empty()) {
    std::fprintf(stderr, "levelgen solve: FILE is required\n");
    return 2;
  }
  const fs::path file = a.positional[0];
  const int level =
      static_cast<int>(a.number("level", LevelNumberFromPath("DM_Level/" + file.stem().string())));
  LevelParse p = ParseLevelFile(file, file.string());
  if (!p.layout) {
    std::fprintf(stderr, "%s\n", p.error.c_str());
    return 1;
  }
  const model::Layout layout = model::LayoutOf(*p.layout, level);
  const int deals = static_cast<int>(a.number("deals", 20));
  const double limit = a.has("seconds") ? std::atof(a.get("seconds").c_str()) : 10.0;
  std::vector<double> times;
  std::map<model::Verdict, int> verdicts;
  for (int i = 0; i < deals; ++i) {
    std::mt19937_64 rng(static_cast<uint64_t>(i + 1));
    const std::vector<int> kinds = model::DealKinds(layout.dealtCount(), p.layout->kinds, level == 1, rng);
    const model::SolveResult r = model::Solve(layout, kinds, {0, limit});
    const model::BotRun bot = model::PlayOut(model::PlayState(layout, kinds));
    std::printf("deal %3d: %-10s %9lld nodes %8.4f s   bot %s\n", i + 1, model::VerdictName(r.verdict),
                static_cast<long long>(r.nodes), r.seconds, bot.won ? "wins" : "loses");
    times.push_back(r.seconds);
    ++verdicts[r.verdict];
  }
  std::sort(times.begin(), times.end());
  std::printf("%d tiles: winnable %d, unwinnable %d, unknown %d; median %.4f s, max %.4f s\n", layout.size(),
              verdicts[model::Verdict::Winnable], verdicts[model::Verdict::Unwinnable],
              verdicts[model::Verdict::Unknown], times[times.size() / 2], times.back());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Args a = Parse(argc, argv);
  if (a.command == "generate") return Generate(a);
  if (a.command == "report") return Report(a);
  if (a.command == "solve") return Solve(a);
  std::fprintf(
      stderr,
      "usage: levelgen generate --out DIR [--report DIR] [--seed N] [--from A] [--to B] [--threads N]\n"
      "                         [--deals N] [--nodes N] [--attempts N]\n"
      "       levelgen report --levels DIR --out DIR [--seed N] [--threads N] [--deals N] [--nodes N]\n"
      "       levelgen solve FILE [--level N] [--deals N] [--seconds S]\n");
  return 2;
}
