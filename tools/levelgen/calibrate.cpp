#include "tools/levelgen/calibrate.h"

#include <algorithm>
#include <random>
#include <set>
#include <string_view>

#include "game/board/model/deal.h"
#include "game/board/model/solver.h"

namespace brightvale::levelgen {

StarTargets TargetsFor(Mood mood) {
  StarTargets t;
  if (mood == Mood::Hard || mood == Mood::Boss) t.averageThree = 0.50;
  return t;
}

uint64_t DealRngSeed(uint64_t levelDealSeed, int deal) {
  return levelDealSeed + 0x9e3779b97f4a7c15ull * static_cast<uint64_t>(deal + 1);
}

std::vector<bool> FreshKinds(const model::PlayState& start, const model::BotRun& run) {
  model::PlayState s = start;
  std::set<int> seen;
  for (int t : s.freeTiles()) seen.insert(s.kind(t));  // the first look takes these in
  std::vector<bool> out;
  out.reserve(run.taps.size());
  for (const model::BotTap& tap : run.taps) {
    s.tap(tap.tile);
    bool fresh = false;
    for (int below : s.layout().covers(tap.tile))
      if (s.isFree(below) && seen.insert(s.kind(below)).second) fresh = true;
    out.push_back(fresh);
  }
  return out;
}

Timeline TimeRun(const model::BotRun& run, const std::vector<bool>& freshKinds, const PlayerPace& pace) {
  Timeline out;
  double t = pace.firstLook;
  for (size_t i = 0; i < run.taps.size(); ++i) {
    const model::BotTap& tap = run.taps[i];
    t += pace.tap + (tap.opens ? pace.search : 0) + (tap.obvious ? 0 : pace.think);
    if (tap.triple) out.triples.push_back(t + kFlightSeconds);
    out.end = t + kFlightSeconds;
    // The picture just uncovered is looked at before the next tap.
    if (i < freshKinds.size() && freshKinds[i]) t += pace.newKind;
  }
  return out;
}

double StarShares::share(const PlayerPace& pace, int stars) const {
  for (size_t p = 0; p < kPaces.size(); ++p)
    if (std::string_view(kPaces[p].name) == pace.name)
      return atLeast[p][static_cast<size_t>(std::clamp(stars, 1, 3) - 1)];
  return 0;
}

bool MeetsStarTargets(const StarShares& s, const MeterTuning& tuning, const StarTargets& t) {
  return tuning.timeA >= t.minGrace && s.share(kGoodPace, 3) >= t.goodThree &&
         s.share(kAveragePace, 3) >= t.averageThree && s.share(kRelaxedPace, 1) >= t.relaxedOne;
}

namespace {

constexpr float kMaxGrace = 20.0f;
constexpr float kThirdHigh = 85, kThirdLow = 60, kThirdDefault = 75;

using Runs = std::array<std::vector<Timeline>, 3>;  // kPaces order

double Share(const std::vector<Timeline>& runs, const MeterTuning& tuning, int minStars) {
  if (runs.empty()) return 1;
  int ok = 0;
  for (const Timeline& r : runs) ok += RunStarMeter(r.triples, r.end, tuning).stars >= minStars ? 1 : 0;
  return static_cast<double>(ok) / static_cast<double>(runs.size());
}

StarShares SharesOf(const Runs& runs, const MeterTuning& t) {
  StarShares s;
  for (size_t p = 0; p < runs.size(); ++p)
    for (int k = 1; k <= 3; ++k) s.atLeast[p][static_cast<size_t>(k - 1)] = Share(runs[p], t, k);
  return s;
}

const std::vector<Timeline>& RunsAt(const Runs& runs, const PlayerPace& pace) {
  for (size_t p = 0; p < kPaces.size(); ++p)
    if (std::string_view(kPaces[p].name) == pace.name) return runs[p];
  return runs[0];
}

// The highest marks at grace `g` that keep the targets; false when none do. While three
// stars are held only the third mark matters, so it is chosen first; the lower two are
// then set for the relaxed player.
bool MarksAt(const Runs& runs, float g, const StarTargets& targets, MeterTuning& out) {
  MeterTuning t;
  t.timeA = g;
  float s3 = 0;
  for (float v = kThirdHigh; v >= kThirdLow && s3 == 0; v -= 1) {
    t.stars = {0, 5, 35, v};
    if (Share(RunsAt(runs, kGoodPace), t, 3) >= targets.goodThree &&
        Share(RunsAt(runs, kAveragePace), t, 3) >= targets.averageThree)
      s3 = v;
  }
  if (s3 == 0) return false;
  const std::vector<Timeline>& relaxed = RunsAt(runs, kRelaxedPace);
  auto oneStar = [&](float s1, float s2) {
    t.stars = {0, s1, s2, s3};
    return Share(relaxed, t, 1) >= targets.relaxedOne;
  };
  float s2 = 0;
  for (float v = std::min(60.0f, s3 - 15); v >= 35 && s2 == 0; v -= 1) {
    t.stars = {0, 5, v, s3};
    if (Share(relaxed, t, 2) >= targets.relaxedTwo && oneStar(5, v)) s2 = v;
  }
  if (s2 == 0 && oneStar(5, 35)) s2 = 35;
  if (s2 == 0) return false;
  float s1 = 5;
  for (float v = 25; v > 5; v -= 1)
    if (oneStar(v, s2)) {
      s1 = v;
      break;
    }
  out = t;
  out.stars = {0, s1, s2, s3};
  return true;
}

}  // namespace

LevelStats Calibrate(const model::Layout& layout, const std::vector<int>& kinds, int level, uint64_t seed,
                     const CalibrationOptions& options, const MeterTuning* fixed) {
  LevelStats st;
  Runs runs;
  std::vector<double> clears;
  double covered = 0, buried = 0;
  const int allowedMisses = options.winnableTarget > 0
                                ? static_cast<int>((1 - options.winnableTarget) * options.deals + 1e-9)
                                : options.deals;
  for (int i = 0; i < options.deals; ++i) {
    std::mt19937_64 rng(DealRngSeed(seed, i));
    const std::vector<int> dealt = model::DealKinds(layout.dealtCount(), kinds, level == 1, rng);
    const model::PlayState start(layout, dealt);
    ++st.deals;
    {
      std::set<int> all, free;
      int coveredTiles = 0;
      for (int t = 0; t < layout.size(); ++t) {
        all.insert(start.kind(t));
        if (start.isFree(t))
          free.insert(start.kind(t));
        else
          ++coveredTiles;
      }
      covered += layout.size() ? static_cast<double>(coveredTiles) / layout.size() : 0;
      buried += static_cast<double>(all.size() - free.size());
    }
    const model::BotRun run = model::PlayOut(start);
    if (run.won) {
      ++st.botWins;
      ++st.winnable;
      const std::vector<bool> fresh = FreshKinds(start, run);
      for (size_t p = 0; p < kPaces.size(); ++p) runs[p].push_back(TimeRun(run, fresh, kPaces[p]));
      clears.push_back(RunsAt(runs, kAveragePace).back().end);
    } else {
      const model::SolveResult r = model::Solve(start, {options.solverNodes, 0});
      st.solverNodes += r.nodes;
      if (r.verdict == model::Verdict::Winnable) ++st.winnable;
      if (r.verdict == model::Verdict::Unknown) ++st.unknown;
      if (r.verdict == model::Verdict::Unwinnable) ++st.unwinnable;
    }
    if (st.unknown + st.unwinnable > allowedMisses) {
      st.stoppedEarly = true;
      break;
    }
  }
  st.coveredShare = covered / std::max(1, st.deals);
  st.buriedKinds = buried / std::max(1, st.deals);
  if (!clears.empty()) {
    std::sort(clears.begin(), clears.end());
    st.clearMedian = clears[clears.size() / 2];
  }

  const StarTargets targets = TargetsFor(MoodOf(level));
  if (fixed) {
    st.tuning = *fixed;
  } else {
    // The shortest grace at which the third mark can stand at the rules' default or
    // higher; failing that, the grace that lets it stand highest.
    MeterTuning best;
    bool any = false;
    for (float g = targets.minGrace; g <= kMaxGrace; g += 0.5f) {
      MeterTuning t;
      if (!MarksAt(runs, g, targets, t)) continue;
      if (!any || t.stars[3] > best.stars[3]) best = t;
      any = true;
      if (t.stars[3] >= kThirdDefault) break;
    }
    st.tuning = any ? best : MeterTuning{kMaxGrace, {0, 5, 35, kThirdLow}};
  }
  st.stars = SharesOf(runs, st.tuning);
  st.tuningFound = MeetsStarTargets(st.stars, st.tuning, targets);
  return st;
}

}  // namespace brightvale::levelgen
