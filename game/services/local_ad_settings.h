#pragma once
// Settings of the local test-ad provider, so every failure path can be seen and tested:
// the file `ads.json` in the data folder, then environment variables over it.
//
//   key               variable                     meaning (default)
//   fill              BV_ADS_FILL                  chance a load gets an advertisement, 0..1 (1)
//   loadFailure       BV_ADS_LOAD_FAIL             chance a load fails with an error, 0..1 (0)
//   displayFailure    BV_ADS_SHOW_FAIL             chance a show fails to display, 0..1 (0)
//   loadLatency       BV_ADS_LATENCY               seconds until a load is answered, 0..60 (0.5)
//   silent            BV_ADS_SILENT                shows are never answered, 0 or 1 (0)
//   interstitialSeconds BV_ADS_INTERSTITIAL_SECONDS countdown before the close button, 0..120 (5)
//   rewardedSeconds   BV_ADS_REWARDED_SECONDS      watch time that earns the reward, 0..120 (10)
//   seed              BV_ADS_SEED                  the provider's own random draws (random)
//
// Interstitial pacing, as a careful publisher sets the caps of a mediation account (real
// seconds; 0 switches a cap off). While a cap holds, the loaded interstitial is not ready.
//   interstitialMinGapSeconds        BV_ADS_INTERSTITIAL_MIN_GAP   from one's close to the next (90)
//   interstitialEarlyGapSeconds      BV_ADS_INTERSTITIAL_EARLY_GAP between two shows early on (180)
//   interstitialEarlySessionSeconds  BV_ADS_EARLY_SESSION          how long "early on" lasts (600)
//   interstitialPerHour              BV_ADS_INTERSTITIAL_PER_HOUR  shows in any 60 minutes (12)
//   interstitialAfterRewardedSeconds BV_ADS_AFTER_REWARDED         after a rewarded one closed (30)
//
// A bad file or value logs one line naming it and keeps the value it replaces.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brightvale {

struct LocalAdSettings {
  double fill = 1;
  double loadFailure = 0;
  double displayFailure = 0;
  double loadLatency = 0.5;
  bool silent = false;
  double interstitialSeconds = 5;
  double rewardedSeconds = 10;
  std::optional<std::uint64_t> seed;

  double interstitialMinGapSeconds = 90;
  double interstitialEarlyGapSeconds = 180;
  double interstitialEarlySessionSeconds = 600;
  double interstitialPerHour = 12;
  double interstitialAfterRewardedSeconds = 30;

  // Every pacing cap switched off.
  LocalAdSettings& WithoutCaps();
};

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
EnvLookup ProcessEnvironment();

// `fileText` is the settings file's content (empty: no file); `source` names it in log lines.
LocalAdSettings ParseLocalAdSettings(std::string_view fileText, std::string_view source,
                                     const EnvLookup& env);
// Reads `ads.json` from the data folder (empty path: none) and the process environment.
LocalAdSettings LoadLocalAdSettings(const std::filesystem::path& dataDir);

}  // namespace brightvale
