#include "game/backend/backend_settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "game/config/settings_file.h"

namespace brightvale {
namespace {

// Title ids become part of a host name: letters and digits only.
bool validTitleId(const std::string& id) {
  if (id.empty() || id.size() > 32) return false;
  for (unsigned char c : id)
    if (!std::isalnum(c)) return false;
  return true;
}

bool validUrl(const std::string& url) {
  return (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) && url.size() < 512 &&
         url.find_first_of(" \t\r\n") == std::string::npos;
}

bool validCountry(const std::string& c) {
  return c.size() == 2 && std::isalpha(static_cast<unsigned char>(c[0])) &&
         std::isalpha(static_cast<unsigned char>(c[1]));
}

void readFile(const std::filesystem::path& path, BackendSettings& s) {
  const std::optional<std::string> text = ReadSettingsFile(path, "Backend");
  if (!text) return;
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_object()) {
    bv::log::warn("Backend: ", path.string(), " is not a JSON object; ignored");
    return;
  }
  auto take = [&](const char* key, std::string& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (it->is_string())
      out = it->get<std::string>();
    else
      bv::log::warn("Backend: '", key, "' in ", path.string(), " is not a string; ignored");
  };
  take("titleId", s.titleId);
  take("secretKey", s.secretKey);
  take("baseUrl", s.baseUrl);
  take("country", s.country);
}

}  // namespace

std::string BackendSettings::Describe() const {
  if (!hosted()) return "embedded backend";
  std::string line = "hosted backend, title " + titleId;
  if (!baseUrl.empty()) line += " at " + baseUrl;
  if (!secretKey.empty()) line += " (secret configured)";
  return line;
}

BackendSettings LoadBackendSettings(const std::filesystem::path& dataDir, const EnvLookup& env) {
  BackendSettings s;
  if (!dataDir.empty()) readFile(dataDir / kBackendSettingsFile, s);
  auto fromEnv = [&](const char* name, std::string& out) {
    const char* v = env ? env(name) : nullptr;
    if (v && *v) out = v;
  };
  fromEnv("BV_BACKEND_TITLE_ID", s.titleId);
  fromEnv("BV_BACKEND_SECRET", s.secretKey);
  fromEnv("BV_BACKEND_URL", s.baseUrl);
  fromEnv("BV_BACKEND_COUNTRY", s.country);
  if (!s.titleId.empty() && !validTitleId(s.titleId)) {
    bv::log::warn("Backend: the configured title id is not letters and digits; using the embedded backend");
    s.titleId.clear();
  }
  if (!s.baseUrl.empty() && !validUrl(s.baseUrl)) {
    bv::log::warn("Backend: the configured address is not an http(s) address; using the title's own");
    s.baseUrl.clear();
  }
  if (!s.country.empty() && !validCountry(s.country)) {
    bv::log::warn("Backend: the configured country is not a two-letter code; ignored");
    s.country.clear();
  }
  return s;
}

BackendSettings LoadBackendSettings(const std::filesystem::path& dataDir) {
  return LoadBackendSettings(dataDir, [](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace brightvale
