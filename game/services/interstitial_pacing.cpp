#include "game/services/interstitial_pacing.h"

#include <algorithm>

#include "engine/time/routine.h"

namespace brightvale {

namespace {
constexpr double kHour = 3600;

// `since` seconds have not yet passed after `from` (never, when there is no `from`).
bool Within(double now, double from, double since) {
  return since > 0 && from >= 0 && now + bv::kWaitEpsilon < from + since;
}
}  // namespace

const char* InterstitialPacing::HeldBackBy(double now) const {
  const LocalAdSettings& s = settings_;
  if (Within(now, rewardedEnd_, s.interstitialAfterRewardedSeconds)) return "after rewarded";
  if (Within(now, lastEnd_, s.interstitialMinGapSeconds)) return "min gap";
  if (!shown_.empty() && Within(now, sessionStart_, s.interstitialEarlySessionSeconds) &&
      Within(now, shown_.back(), s.interstitialEarlyGapSeconds))
    return "early session";
  if (s.interstitialPerHour > 0) {
    const auto recent =
        std::count_if(shown_.begin(), shown_.end(), [now](double t) { return Within(now, t, kHour); });
    if (static_cast<double>(recent) + 1 > s.interstitialPerHour + 1e-9) return "per hour";
  }
  return nullptr;
}

void InterstitialPacing::InterstitialShown(double now) {
  while (!shown_.empty() && !Within(now, shown_.front(), kHour)) shown_.pop_front();
  shown_.push_back(now);
  lastEnd_ = now;
}

void InterstitialPacing::InterstitialClosed(double now) { lastEnd_ = now; }

void InterstitialPacing::RewardedClosed(double now) { rewardedEnd_ = now; }

}  // namespace brightvale
