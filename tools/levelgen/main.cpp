// levelgen: the level set of Brightvale Tiles.
//   levelgen generate --out DIR [--report DIR] [--seed N] [--from A] [--to B] [--threads N]
//                     [--deals N] [--nodes N] [--attempts N]
//       designs, measures and writes LevelA.tmj .. LevelB.tmj into DIR; the same seed gives
//       the same files, whatever the thread count
//   levelgen report --levels DIR --out DIR [--seed N] [--threads N] [--deals N] [--nodes N]
//       measures the LevelN.tmj files in DIR as they are: levels.csv, curve.png, sheet.png;
//       exits 1 when a level misses its targets
//   levelgen solve FILE [--level N] [--deals N] [--seconds S]
//       the solver on random deals of one level file
//   levelgen check --levels DIR --report DIR [--sample N] [--threads N]
//       the report's levels.csv against every level's targets and the files (every N-th
//       level, default 100, measured again); exits 1 on any miss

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
#include "game/board/level_layout.h"
#include "game/board/model/deal.h"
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
      "covered %3.0f%% buried %4.1f | timeA %4.1f stars %g/%g/%g | 3 stars good %3.0f%% average %3.0f%% | "
      "1 star relaxed %3.0f%% | attempts %d%s\n",
      r.level, MoodName(r.design.mood), r.design.shape.c_str(), static_cast<int>(r.design.floors.size()),
      r.tiles, r.design.kinds.size(), 100 * s.winnableShare(), s.unknown, 100 * s.botWinRate(),
      100 * s.coveredShare, s.buriedKinds, r.design.timeA, r.design.stars.size() > 1 ? r.design.stars[1] : 0,
      r.design.stars.size() > 2 ? r.design.stars[2] : 0, r.design.stars.size() > 3 ? r.design.stars[3] : 0,
      100 * s.stars.share(kGoodPace, 3), 100 * s.stars.share(kAveragePace, 3),
      100 * s.stars.share(kRelaxedPace, 1), r.attempts, r.metTarget ? "" : "  MISSED");
  for (const auto& f : r.faults) std::printf("  %s\n", f.c_str());
  std::fflush(stdout);
}

bool WriteReport(const std::vector<LevelResult>& levels, const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  const bool ok = WriteCsv(levels, dir / "levels.csv") && WriteSummary(levels, dir / "summary.md") &&
                  WriteCurveChart(levels, dir / "curve.png") && WriteContactSheet(levels, dir / "sheet.png");
  if (!ok) std::fprintf(stderr, "levelgen: cannot write the report into %s\n", dir.string().c_str());
  return ok;
}

int Summary(const std::vector<LevelResult>& levels, double seconds) {
  int missed = 0, faulty = 0;
  for (const auto& r : levels) {
    missed += r.metTarget ? 0 : 1;
    faulty += r.faults.empty() ? 0 : 1;
  }
  std::printf("levelgen: %zu levels in %.1f s, %d missing their targets, %d with faults\n", levels.size(),
              seconds, missed, faulty);
  return faulty || missed ? 1 : 0;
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

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// The shipped report against its targets and the files: every row meets its level's
// targets, describes the file as it is, and every `sample`-th level measures again to
// exactly its row.
int Check(const Args& a) {
  if (!a.has("levels") || !a.has("report")) {
    std::fprintf(stderr, "levelgen check: --levels DIR and --report DIR are required\n");
    return 2;
  }
  const SetOptions o = SetFrom(a);
  const fs::path dir = a.get("levels"), csvPath = fs::path(a.get("report")) / "levels.csv";
  const int sample = static_cast<int>(a.number("sample", 100));
  std::ifstream csv(csvPath);
  std::string line;
  if (!csv || !std::getline(csv, line) || line != CsvHeader()) {
    std::fprintf(stderr, "levelgen check: %s is missing or has other columns\n", csvPath.string().c_str());
    return 1;
  }
  const std::vector<std::string> names = SplitCsv(line);
  auto column = [&](const std::string& n) {
    return static_cast<size_t>(std::find(names.begin(), names.end(), n) - names.begin());
  };
  int faults = 0, rows = 0;
  auto fault = [&](int level, const std::string& what) {
    std::printf("level %d: %s\n", level, what.c_str());
    ++faults;
  };
  std::vector<std::pair<int, std::string>> sampled;
  while (std::getline(csv, line)) {
    const std::vector<std::string> v = SplitCsv(line);
    if (v.size() != names.size()) {
      fault(0, "a row with " + std::to_string(v.size()) + " columns: " + line);
      continue;
    }
    ++rows;
    const int level = std::atoi(v[column("level")].c_str());
    auto num = [&](const char* n) { return std::atof(v[column(n)].c_str()); };
    Mood mood = Mood::Normal;
    for (Mood m : {Mood::Tutorial, Mood::Easy, Mood::Normal, Mood::Hard, Mood::Boss})
      if (v[column("mood")] == MoodName(m)) mood = m;
    const StarTargets t = TargetsFor(mood);
    if (num("winnable") < WinnableTarget(level)) fault(level, "winnable share " + v[column("winnable")]);
    if (num("hidden_tiles") > 0) fault(level, v[column("hidden_tiles")] + " covered tiles show no strip");
    if (num("timeA") < t.minGrace) fault(level, "grace " + v[column("timeA")] + " s");
    if (num("good_3_stars") < t.goodThree)
      fault(level, "good players keep 3 stars " + v[column("good_3_stars")]);
    if (num("average_3_stars") < t.averageThree)
      fault(level, "average players keep 3 stars " + v[column("average_3_stars")]);
    if (num("relaxed_1_stars") < t.relaxedOne)
      fault(level, "relaxed players reach 1 star " + v[column("relaxed_1_stars")]);
    if (v[column("met_target")] != "1") fault(level, "marked as missing its targets");
    // What the row says of the file's own properties must be what the file holds.
    const fs::path file = dir / ("Level" + std::to_string(level) + ".tmj");
    const LevelParse p = ParseLevelFile(file, file.string());
    if (!p.layout) {
      fault(level, p.error);
      continue;
    }
    const auto& cfg = p.layout->config;
    std::string stars;
    for (size_t i = 0; i < cfg.listScrore_Stars.size(); ++i) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%s%.0f", i ? "/" : "", cfg.listScrore_Stars[i]);
      stars += buf;
    }
    char grace[32];
    std::snprintf(grace, sizeof grace, "%.1f", cfg.timeA);
    if (v[column("timeA")] != grace || v[column("stars")] != stars ||
        std::atoi(v[column("kinds")].c_str()) != static_cast<int>(p.layout->kinds.size()) ||
        std::atoi(v[column("floors")].c_str()) != static_cast<int>(p.layout->floors.size()))
      fault(level, "the row's tuning, kinds or floors differ from " + file.string());
    if (level < 1 || (level - 1) % std::max(1, sample) != 0) continue;
    sampled.emplace_back(level, line);
  }
  if (rows == 0) fault(0, "no rows in " + csvPath.string());

  // The sampled rows must be what the files measure now (attempts aside: a file has none).
  std::vector<std::string> measured(sampled.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < sampled.size(); i = next++) {
      LevelResult r =
          MeasureLevelFile(dir / ("Level" + std::to_string(sampled[i].first) + ".tmj"), sampled[i].first, o);
      measured[i] = CsvRow(r);
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < std::max(1, o.threads); ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  const size_t attempts = column("attempts");
  for (size_t i = 0; i < sampled.size(); ++i) {
    std::vector<std::string> want = SplitCsv(sampled[i].second), got = SplitCsv(measured[i]);
    if (want.size() == got.size()) want[attempts] = got[attempts];
    if (want != got)
      fault(sampled[i].first, "the file measures otherwise than its row:\n  row  " + sampled[i].second +
                                  "\n  file " + measured[i]);
  }
  std::printf("levelgen check: %d rows, %zu measured again, %d faults\n", rows, sampled.size(), faults);
  return faults ? 1 : 0;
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
  if (a.command == "check") return Check(a);
  std::fprintf(
      stderr,
      "usage: levelgen generate --out DIR [--report DIR] [--seed N] [--from A] [--to B] [--threads N]\n"
      "                         [--deals N] [--nodes N] [--attempts N]\n"
      "       levelgen report --levels DIR --out DIR [--seed N] [--threads N] [--deals N] [--nodes N]\n"
      "       levelgen solve FILE [--level N] [--deals N] [--seconds S]\n"
      "       levelgen check --levels DIR --report DIR [--sample N] [--threads N]\n");
  return 2;
}
