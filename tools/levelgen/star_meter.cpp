#include "tools/levelgen/star_meter.h"

#include <algorithm>
#include <cmath>

namespace brightvale::levelgen {

namespace {

struct Meter {
  const MeterTuning& t;
  double score = 100;
  int stars = 3;
  bool running = true;

  // Drains for `seconds`, losing stars on the way: the star held last goes as soon as
  // the score's ceiling drops below its threshold, i.e. at ceil(threshold) - 1.
  void drain(double seconds) {
    while (running) {
      const double lossAt = stars > 0 ? std::ceil(t.stars[static_cast<size_t>(stars)]) - 1 : -1;
      if (stars > 0 && score <= lossAt) {
        --stars;
        continue;
      }
      if (score <= 0) {
        score = 0;
        running = false;
        break;
      }
      if (seconds <= 0) break;
      const double step = std::min(seconds, score - std::max(lossAt, 0.0));
      score -= step;
      seconds -= step;
    }
  }
  void triple() {
    if (!running) return;
    score += 3;
    if (score >= 100) {
      score = 100;
    } else if (stars <= 2 && score >= t.stars[static_cast<size_t>(stars + 1)]) {
      score = t.stars[static_cast<size_t>(stars + 1)] - 0.01;
    }
  }
};

}  // namespace

MeterResult RunStarMeter(const std::vector<double>& tripleTimes, double endTime, const MeterTuning& tuning) {
  Meter m{tuning};
  double last = 0;  // the grace period runs from the start, then from every triple
  auto until = [&](double time) {
    const double drainFrom = last + tuning.timeA;
    if (time > drainFrom) m.drain(time - drainFrom);
  };
  for (double tt : tripleTimes) {
    until(tt);
    m.triple();
    last = tt;
  }
  until(endTime);
  return {m.stars, static_cast<float>(m.score)};
}

}  // namespace brightvale::levelgen
