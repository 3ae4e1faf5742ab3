#include "game/services/local_ad_settings.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/log.h"

namespace brightvale {

namespace {

struct Field {
  const char* key;
  const char* env;
  double min, max;
  double LocalAdSettings::*value;
};

const Field kFields[] = {
    {"fill", "BV_ADS_FILL", 0, 1, &LocalAdSettings::fill},
    {"loadFailure", "BV_ADS_LOAD_FAIL", 0, 1, &LocalAdSettings::loadFailure},
    {"displayFailure", "BV_ADS_SHOW_FAIL", 0, 1, &LocalAdSettings::displayFailure},
    {"loadLatency", "BV_ADS_LATENCY", 0, 60, &LocalAdSettings::loadLatency},
    {"interstitialSeconds", "BV_ADS_INTERSTITIAL_SECONDS", 0, 120, &LocalAdSettings::interstitialSeconds},
    {"rewardedSeconds", "BV_ADS_REWARDED_SECONDS", 0, 120, &LocalAdSettings::rewardedSeconds},
    {"interstitialMinGapSeconds", "BV_ADS_INTERSTITIAL_MIN_GAP", 0, 86400,
     &LocalAdSettings::interstitialMinGapSeconds},
    {"interstitialEarlyGapSeconds", "BV_ADS_INTERSTITIAL_EARLY_GAP", 0, 86400,
     &LocalAdSettings::interstitialEarlyGapSeconds},
    {"interstitialEarlySessionSeconds", "BV_ADS_EARLY_SESSION", 0, 86400,
     &LocalAdSettings::interstitialEarlySessionSeconds},
    {"interstitialPerHour", "BV_ADS_INTERSTITIAL_PER_HOUR", 0, 3600, &LocalAdSettings::interstitialPerHour},
    {"interstitialAfterRewardedSeconds", "BV_ADS_AFTER_REWARDED", 0, 86400,
     &LocalAdSettings::interstitialAfterRewardedSeconds},
};

bool InRange(double v, const Field& f) { return std::isfinite(v) && v >= f.min && v <= f.max; }

void RefuseNumber(std::string_view source, const char* name, const std::string& text, const Field& f) {
  bv::log::warn("Ads settings: ", source, " ", name, " = '", text, "' is not a number in ", f.min, "..",
                f.max, "; keeping the default");
}

// Whole text must be a number: "0.5x" is refused, not read as 0.5.
std::optional<double> ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return v;
}

std::optional<bool> ParseFlag(const std::string& text) {
  if (text == "1" || text == "true") return true;
  if (text == "0" || text == "false") return false;
  return std::nullopt;
}

std::optional<std::uint64_t> ParseSeed(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 19)
    return std::nullopt;
  return std::stoull(text);
}

void ApplyFile(LocalAdSettings& s, std::string_view text, std::string_view source) {
  if (text.empty()) return;
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    bv::log::warn("Ads settings: ", source, " is not a JSON object; using the defaults");
    return;
  }
  for (const Field& f : kFields) {
    auto it = j.find(f.key);
    if (it == j.end()) continue;
    if (!it->is_number() || !InRange(it->get<double>(), f)) {
      RefuseNumber(source, f.key, it->dump(), f);
      continue;
    }
    s.*f.value = it->get<double>();
  }
  if (auto it = j.find("silent"); it != j.end()) {
    if (it->is_boolean()) {
      s.silent = it->get<bool>();
    } else {
      bv::log::warn("Ads settings: ", source, " silent = ", it->dump(), " is not true or false; keeping ",
                    s.silent);
    }
  }
  if (auto it = j.find("seed"); it != j.end()) {
    if (it->is_number_unsigned()) {
      s.seed = it->get<std::uint64_t>();
    } else {
      bv::log::warn("Ads settings: ", source, " seed = ", it->dump(), " is not a whole number; ignored");
    }
  }
}

void ApplyEnvironment(LocalAdSettings& s, const EnvLookup& env) {
  if (!env) return;
  for (const Field& f : kFields) {
    const auto text = env(f.env);
    if (!text) continue;
    const auto v = ParseNumber(*text);
    if (!v || !InRange(*v, f)) {
      RefuseNumber("environment", f.env, *text, f);
      continue;
    }
    s.*f.value = *v;
  }
  if (const auto text = env("BV_ADS_SILENT")) {
    if (const auto v = ParseFlag(*text)) {
      s.silent = *v;
    } else {
      bv::log::warn("Ads settings: environment BV_ADS_SILENT = '", *text, "' is not 0 or 1; ignored");
    }
  }
  if (const auto text = env("BV_ADS_SEED")) {
    if (const auto v = ParseSeed(*text)) {
      s.seed = *v;
    } else {
      bv::log::warn("Ads settings: environment BV_ADS_SEED = '", *text, "' is not a whole number; ignored");
    }
  }
}

}  // namespace

LocalAdSettings& LocalAdSettings::WithoutCaps() {
  interstitialMinGapSeconds = interstitialEarlyGapSeconds = interstitialEarlySessionSeconds = 0;
  interstitialPerHour = interstitialAfterRewardedSeconds = 0;
  return *this;
}

EnvLookup ProcessEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
  };
}

LocalAdSettings ParseLocalAdSettings(std::string_view fileText, std::string_view source,
                                     const EnvLookup& env) {
  LocalAdSettings s;
  ApplyFile(s, fileText, source);
  ApplyEnvironment(s, env);
  return s;
}

LocalAdSettings LoadLocalAdSettings(const std::filesystem::path& dataDir) {
  std::string text;
  std::string source = "ads.json";
  if (!dataDir.empty()) {
    const std::filesystem::path file = dataDir / "ads.json";
    source = file.string();
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
      std::ifstream in(file, std::ios::binary);
      std::ostringstream all;
      all << in.rdbuf();
      if (!in && !in.eof()) bv::log::warn("Ads settings: cannot read ", source, "; using the defaults");
      text = all.str();
      if (text.empty()) bv::log::warn("Ads settings: ", source, " is empty; using the defaults");
    }
  }
  return ParseLocalAdSettings(text, source, ProcessEnvironment());
}

}  // namespace brightvale
