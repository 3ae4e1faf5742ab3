#include "game/analytics/attribution_settings.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "game/config/settings_file.h"

namespace brightvale {

bool IsHttpUrl(const std::string& url) {
  return (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) && url.size() > 8 &&
         url.size() < 512 && url.find_first_of(" \t\r\n\"<>\\^`{|}") == std::string::npos;
}

void ReadStringSettings(const std::filesystem::path& file, const char* who,
                        const std::function<void(const std::string&, const std::string&)>& take) {
  const std::optional<std::string> text = ReadSettingsFile(file, who);
  if (!text) return;
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_object()) {
    bv::log::warn(who, ": ", file.string(), " is not a JSON object; ignored");
    return;
  }
  for (const auto& [key, value] : doc.items()) {
    if (value.is_string())
      take(key, value.get<std::string>());
    else
      bv::log::warn(who, ": '", key, "' in ", file.string(), " is not a string; ignored");
  }
}

std::string AttributionSettings::Describe() const {
  auto one = [](const char* name, bool on, const std::string& url) {
    return std::string(name) + (on ? " sends to " + url : " logs only (no key)");
  };
  return one("Singular", singularConfigured(), singularUrl) + "; " +
         one("Tenjin", tenjinConfigured(), tenjinUrl);
}

AttributionSettings LoadAttributionSettings(const std::filesystem::path& dataDir, const SettingsEnv& env) {
  AttributionSettings s;
  auto set = [&](const std::string& key, const std::string& value, const char* from) {
    auto url = [&](std::string& out) {
      if (IsHttpUrl(value))
        out = value;
      else
        bv::log::warn("Attribution: ", key, " from ", from, " is not an http(s) address; ignored");
    };
    if (key == "singularKey" || key == "BV_SINGULAR_KEY")
      s.singularKey = value;
    else if (key == "tenjinKey" || key == "BV_TENJIN_KEY")
      s.tenjinKey = value;
    else if (key == "singularUrl" || key == "BV_SINGULAR_URL")
      url(s.singularUrl);
    else if (key == "tenjinUrl" || key == "BV_TENJIN_URL")
      url(s.tenjinUrl);
    else if (key == "appId")
      s.appId = value;
    else if (key == "platform")
      s.singularPlatform = s.tenjinPlatform = value;
    else if (key == "singularPlatform")
      s.singularPlatform = value;
    else if (key == "tenjinPlatform")
      s.tenjinPlatform = value;
    else
      bv::log::warn("Attribution: unknown setting '", key, "' in ", from, "; ignored");
  };
  if (!dataDir.empty()) {
    const auto file = dataDir / kAttributionSettingsFile;
    ReadStringSettings(file, "Attribution", [&](const std::string& k, const std::string& v) {
      set(k, v, kAttributionSettingsFile);
    });
  }
  for (const char* name : {"BV_SINGULAR_KEY", "BV_SINGULAR_URL", "BV_TENJIN_KEY", "BV_TENJIN_URL"}) {
    const char* v = env ? env(name) : nullptr;
    if (v && *v) set(name, v, "the environment");
  }
  return s;
}

}  // namespace brightvale
