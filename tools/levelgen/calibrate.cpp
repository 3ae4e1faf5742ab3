#include "tools/levelgen/calibrate.h"

#include <algorithm>
#include <random>

#include "game/board/model/deal.h"
#include "game/board/model/solver.h"

namespace brightvale::levelgen {

uint64_t DealRngSeed(uint64_t levelDealSeed, int deal) {
  return levelDealSeed + 0x9e3779b97f4a7c15ull * static_cast<uint64_t>(deal + 1);
}

std::vector<double> TripleTimes(const model::BotRun& run, Pace pace, double scale, double* end) {
  std::vector<double> out;
  double t = 0, last = 0;
  for (const model::BotTap& tap : run.taps) {
    t += scale * (tap.opens ? pace.searchTap : pace.knownTap);
    if (tap.triple) out.push_back(t + kFlightSeconds);
    last = t + kFlightSeconds;
  }
  if (end) *end = last;
  return out;
}

namespace {

constexpr float kMinGrace = 1.0f, kMaxGrace = 20.0f;
constexpr double kThreeStarsGood = 0.80, kTwoStarsAverage = 0.50, kOneStarSlow = 0.90, kOneStarAverage = 0.99;

struct Timeline {
  std::vector<double> triples;
  double end = 0;
};

double Share(const std::vector<Timeline>& runs, const MeterTuning& tuning, int minStars) {
  if (runs.empty()) return 1;
  int ok = 0;
  for (const Timeline& r : runs) ok += RunStarMeter(r.triples, r.end, tuning).stars >= minStars ? 1 : 0;
  return static_cast<double>(ok) / static_cast<double>(runs.size());
}

}  // namespace

LevelStats Calibrate(const model::Layout& layout, const std::vector<int>& kinds, int level, uint64_t seed,
                     const CalibrationOptions& options) {
  LevelStats st;
  std::vector<Timeline> good, average, slow;
  std::vector<double> clears;
  const int allowedMisses = options.winnableTarget > 0
                                ? static_cast<int>((1 - options.winnableTarget) * options.deals + 1e-9)
                                : options.deals;
  for (int i = 0; i < options.deals; ++i) {
    std::mt19937_64 rng(DealRngSeed(seed, i));
    const std::vector<int> dealt = model::DealKinds(layout.dealtCount(), kinds, level == 1, rng);
    const model::PlayState start(layout, dealt);
    ++st.deals;
    const model::BotRun run = model::PlayOut(start);
    if (run.won) {
      ++st.botWins;
      ++st.winnable;
      Timeline g, a, s;
      g.triples = TripleTimes(run, kGoodPace, 1, &g.end);
      a.triples = TripleTimes(run, kGoodPace, kAveragePace, &a.end);
      s.triples = TripleTimes(run, kGoodPace, kSlowPace, &s.end);
      clears.push_back(g.end);
      good.push_back(std::move(g));
      average.push_back(std::move(a));
      slow.push_back(std::move(s));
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

  if (!clears.empty()) {
    std::sort(clears.begin(), clears.end());
    double sum = 0;
    for (double c : clears) sum += c;
    st.clearMean = sum / static_cast<double>(clears.size());
    st.clearMedian = clears[clears.size() / 2];
    st.clearP90 = clears[std::min(clears.size() - 1, clears.size() * 9 / 10)];
  }

  // The smallest grace at which the thresholds can be set so that good play keeps three
  // stars, average play two and nearly everyone one; then the highest such thresholds, the
  // third star first, so that it needs good play. Losing a star caps the score below its
  // threshold, so a threshold also shapes the stars below it: all three are chosen together.
  // Each share falls as its own threshold rises, so each is scanned from the top and the
  // first fit kept; a grace that leaves no fit at all is raised.
  MeterTuning t;
  bool found = false;
  for (float g = kMinGrace; g <= kMaxGrace && !found; g += 0.5f) {
    t.timeA = g;
    float s3 = 0;
    for (float v = 95; v >= 75 && s3 == 0; v -= 1) {
      t.stars = {0, 5, 35, v};
      if (Share(good, t, 3) >= kThreeStarsGood) s3 = v;
    }
    if (s3 == 0) continue;
    auto oneStarFits = [&](float s1, float s2) {
      t.stars = {0, s1, s2, s3};
      return Share(slow, t, 1) >= kOneStarSlow && Share(average, t, 1) >= kOneStarAverage;
    };
    for (float s2 = std::min(60.0f, s3 - 15); s2 >= 35 && !found; s2 -= 1) {
      t.stars = {0, 5, s2, s3};
      if (Share(average, t, 2) < kTwoStarsAverage || !oneStarFits(5, s2)) continue;
      float s1 = 5;
      for (float v = 25; v > 5; v -= 1)
        if (oneStarFits(v, s2)) {
          s1 = v;
          break;
        }
      t.stars = {0, s1, s2, s3};
      found = true;
    }
  }
  if (!found) t.stars = {0, 5, 35, 75};
  st.tuning = t;
  st.threeStarsGood = Share(good, t, 3);
  st.threeStarsAverage = Share(average, t, 3);
  st.twoStarsAverage = Share(average, t, 2);
  st.oneStarSlow = Share(slow, t, 1);
  st.oneStarAverage = Share(average, t, 1);
  return st;
}

}  // namespace brightvale::levelgen
