#pragma once
// The frequency caps a mediation account puts on interstitials, kept by the local provider:
// a gap after each one, a wider gap early in the session, a rolling hourly count, and a
// quiet spell after a rewarded advertisement the player chose to watch. The game's own
// requests stay as they are; a capped interstitial is simply not ready, as a real service
// reports it.
//
// Times are real seconds on one clock (the provider's); the session starts when the
// pacing is made. A cap set to 0 is off. Only interstitials that reached the screen count.

#include <deque>

#include "game/services/local_ad_settings.h"

namespace brightvale {

class InterstitialPacing {
 public:
  InterstitialPacing(const LocalAdSettings& settings, double sessionStart)
      : settings_(settings), sessionStart_(sessionStart) {}

  // The cap that holds an interstitial back at `now` ("min gap", "early session",
  // "per hour", "after rewarded"), or null when one may show.
  const char* HeldBackBy(double now) const;

  void InterstitialShown(double now);
  void InterstitialClosed(double now);
  void RewardedClosed(double now);

 private:
  const LocalAdSettings& settings_;
  double sessionStart_;
  std::deque<double> shown_;  // show times within the last hour
  double lastEnd_ = -1;       // the latest interstitial's close (its show while it is up)
  double rewardedEnd_ = -1;
};

}  // namespace brightvale
