// The test-ad provider's settings: the file, the environment over it, and bad values that
// log one line and keep what they would replace.

#include "game/services/local_ad_settings.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/base/log.h"

namespace brightvale::test {
namespace {

struct SettingsCase {
  const char* name;
  const char* file;
  std::map<std::string, std::string> env;
  LocalAdSettings expected;
  const char* logged;  // nullptr: nothing logged
};

LocalAdSettings Make(double fill, double loadFail, double showFail, double latency, bool silent, double inter,
                     double rewarded) {
  LocalAdSettings s;
  s.fill = fill;
  s.loadFailure = loadFail;
  s.displayFailure = showFail;
  s.loadLatency = latency;
  s.silent = silent;
  s.interstitialSeconds = inter;
  s.rewardedSeconds = rewarded;
  return s;
}

LocalAdSettings Caps(double minGap, double earlyGap, double earlySession, double perHour,
                     double afterRewarded) {
  LocalAdSettings s;
  s.interstitialMinGapSeconds = minGap;
  s.interstitialEarlyGapSeconds = earlyGap;
  s.interstitialEarlySessionSeconds = earlySession;
  s.interstitialPerHour = perHour;
  s.interstitialAfterRewardedSeconds = afterRewarded;
  return s;
}

TEST(LocalAdSettings, FileThenEnvironmentWithBadValuesRefused) {
  const LocalAdSettings d;
  const SettingsCase cases[] = {
      {"nothing set", "", {}, d, nullptr},
      {"every key in the file",
       R"({"fill": 0.5, "loadFailure": 0.25, "displayFailure": 0.1, "loadLatency": 2, "silent": true,
           "interstitialSeconds": 3, "rewardedSeconds": 15})",
       {},
       Make(0.5, 0.25, 0.1, 2, true, 3, 15),
       nullptr},
      {"the environment wins over the file",
       R"({"fill": 0.5, "silent": true})",
       {{"BV_ADS_FILL", "0"}, {"BV_ADS_SILENT", "0"}, {"BV_ADS_SHOW_FAIL", "1"}, {"BV_ADS_LATENCY", "0"}},
       Make(0, 0, 1, 0, false, 5, 10),
       nullptr},
      {"a chance above 1 in the file", R"({"fill": 1.5})", {}, d, "fill = '1.5'"},
      {"a number as text in the file", R"({"loadLatency": "2"})", {}, d, "loadLatency"},
      {"silent not a boolean", R"({"silent": 1})", {}, d, "silent = 1"},
      {"not JSON", "{fill: 0", {}, d, "is not a JSON object"},
      {"a JSON array", "[1, 2]", {}, d, "is not a JSON object"},
      {"a trailing letter in the environment", "", {{"BV_ADS_FILL", "0.5x"}}, d, "BV_ADS_FILL = '0.5x'"},
      {"a negative latency", "", {{"BV_ADS_LATENCY", "-1"}}, d, "BV_ADS_LATENCY"},
      {"not a number at all", "", {{"BV_ADS_REWARDED_SECONDS", "nan"}}, d, "BV_ADS_REWARDED_SECONDS"},
      {"silent as a word", "", {{"BV_ADS_SILENT", "yes"}}, d, "BV_ADS_SILENT = 'yes'"},
      {"every pacing cap in the file",
       R"({"interstitialMinGapSeconds": 60, "interstitialEarlyGapSeconds": 120,
           "interstitialEarlySessionSeconds": 300, "interstitialPerHour": 8,
           "interstitialAfterRewardedSeconds": 45})",
       {},
       Caps(60, 120, 300, 8, 45),
       nullptr},
      {"the environment switches caps off",
       R"({"interstitialPerHour": 8})",
       {{"BV_ADS_INTERSTITIAL_PER_HOUR", "0"},
        {"BV_ADS_INTERSTITIAL_MIN_GAP", "0"},
        {"BV_ADS_INTERSTITIAL_EARLY_GAP", "0"},
        {"BV_ADS_EARLY_SESSION", "0"},
        {"BV_ADS_AFTER_REWARDED", "0"}},
       Caps(0, 0, 0, 0, 0),
       nullptr},
      {"a negative gap", R"({"interstitialMinGapSeconds": -5})", {}, d, "interstitialMinGapSeconds = '-5'"},
      {"an hourly cap as a word",
       "",
       {{"BV_ADS_INTERSTITIAL_PER_HOUR", "many"}},
       d,
       "BV_ADS_INTERSTITIAL_PER_HOUR = 'many'"},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    bv::log::Capture log;
    const EnvLookup env = [&c](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    const LocalAdSettings s = ParseLocalAdSettings(c.file, "ads.json", env);
    EXPECT_DOUBLE_EQ(s.fill, c.expected.fill);
    EXPECT_DOUBLE_EQ(s.loadFailure, c.expected.loadFailure);
    EXPECT_DOUBLE_EQ(s.displayFailure, c.expected.displayFailure);
    EXPECT_DOUBLE_EQ(s.loadLatency, c.expected.loadLatency);
    EXPECT_EQ(s.silent, c.expected.silent);
    EXPECT_DOUBLE_EQ(s.interstitialSeconds, c.expected.interstitialSeconds);
    EXPECT_DOUBLE_EQ(s.rewardedSeconds, c.expected.rewardedSeconds);
    EXPECT_DOUBLE_EQ(s.interstitialMinGapSeconds, c.expected.interstitialMinGapSeconds);
    EXPECT_DOUBLE_EQ(s.interstitialEarlyGapSeconds, c.expected.interstitialEarlyGapSeconds);
    EXPECT_DOUBLE_EQ(s.interstitialEarlySessionSeconds, c.expected.interstitialEarlySessionSeconds);
    EXPECT_DOUBLE_EQ(s.interstitialPerHour, c.expected.interstitialPerHour);
    EXPECT_DOUBLE_EQ(s.interstitialAfterRewardedSeconds, c.expected.interstitialAfterRewardedSeconds);
    if (c.logged) {
      EXPECT_TRUE(log.contains(c.logged)) << log.text();
      EXPECT_EQ(log.lines(), 1) << log.text();
    } else {
      EXPECT_EQ(log.lines(), 0) << log.text();
    }
  }
}

TEST(LocalAdSettings, SeedFromTheEnvironmentMustBeAWholeNumber) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> seed;
  } cases[] = {{"42", 42}, {"-3", std::nullopt}, {"4e2", std::nullopt}, {"", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bv::log::Capture log;
    const EnvLookup env = [&c](const char* name) -> std::optional<std::string> {
      if (std::string(name) == "BV_ADS_SEED") return std::string(c.text);
      return std::nullopt;
    };
    EXPECT_EQ(ParseLocalAdSettings("", "ads.json", env).seed, c.seed);
  }
}

}  // namespace
}  // namespace brightvale::test
