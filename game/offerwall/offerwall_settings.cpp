#include "game/offerwall/offerwall_settings.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/log.h"
#include "game/config/settings_file.h"
#include "game/offerwall/offerwall_address.h"

namespace brightvale {

namespace {

enum class Kind { Root, Number, Token };

struct Entry {
  const char* group;
  const char* key;
  const char* env;
  Kind kind;
  std::string* (*slot)(OfferwallSettings&);
};

// Member pointers do not reach into the nested records, so each entry names its slot.
const Entry kEntries[] = {
    {"bitlabs", "root", "BV_BITLABS_URL", Kind::Root, [](OfferwallSettings& s) { return &s.bitlabs.root; }},
    {"bitlabs", "token", "BV_BITLABS_TOKEN", Kind::Token,
     [](OfferwallSettings& s) { return &s.bitlabs.token; }},
    {"torox", "root", "BV_TOROX_URL", Kind::Root, [](OfferwallSettings& s) { return &s.torox.root; }},
    {"torox", "first", "BV_TOROX_FIRST", Kind::Number, [](OfferwallSettings& s) { return &s.torox.first; }},
    {"torox", "second", "BV_TOROX_SECOND", Kind::Number,
     [](OfferwallSettings& s) { return &s.torox.second; }},
    {"ayet", "root", "BV_AYET_URL", Kind::Root, [](OfferwallSettings& s) { return &s.ayet.root; }},
    {"ayet", "wall", "BV_AYET_WALL", Kind::Number, [](OfferwallSettings& s) { return &s.ayet.wall; }},
    {"youmi", "appId", "BV_YOUMI_APP_ID", Kind::Number, [](OfferwallSettings& s) { return &s.youmiAppId; }},
};

constexpr size_t kMaxValue = 512;

bool Valid(const std::string& v, Kind kind) {
  if (v.empty() || v.size() > kMaxValue) return false;
  switch (kind) {
    case Kind::Root:
      return IsWebAddress(v) && v.find_first_of("?#") == std::string::npos;
    case Kind::Number:
      return v.size() <= 10 && v.find_first_not_of("0123456789") == std::string::npos;
    case Kind::Token:
      for (const char c : v)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
      return true;
  }
  return false;
}

// Tokens are secrets of the account: a refusal names the value's place, not the value.
void Refuse(std::string_view source, const Entry& e, const std::string& shown) {
  bv::log::warn("Offer walls: ", source, " ", e.group, ".", e.key, shown,
                " is not valid; that wall stays unavailable unless set elsewhere");
}

std::string Shown(const Entry& e, const std::string& v) {
  if (e.kind == Kind::Token) return "";
  return " = '" + v.substr(0, 80) + "'";
}

void ApplyFile(OfferwallSettings& s, std::string_view text, std::string_view source) {
  if (text.empty()) return;
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    bv::log::warn("Offer walls: ", source, " is not a JSON object; no wall is configured from it");
    return;
  }
  for (size_t i = 0; i < std::size(kEntries); ++i) {
    const Entry& e = kEntries[i];
    auto g = j.find(e.group);
    if (g == j.end()) continue;
    if (!g->is_object()) {
      if (i == 0 || std::string_view(kEntries[i - 1].group) != e.group)
        bv::log::warn("Offer walls: ", source, " ", e.group, " is not an object; ignored");
      continue;
    }
    auto it = g->find(e.key);
    if (it == g->end()) continue;
    std::string v;
    if (it->is_string())
      v = it->get<std::string>();
    else if (it->is_number_unsigned() && e.kind == Kind::Number)
      v = std::to_string(it->get<std::uint64_t>());
    else {
      Refuse(source, e, e.kind == Kind::Token ? "" : " = " + it->dump().substr(0, 80));
      continue;
    }
    if (!Valid(v, e.kind)) {
      Refuse(source, e, Shown(e, v));
      continue;
    }
    *e.slot(s) = v;
  }
}

}  // namespace

OfferwallEnv OfferwallProcessEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    if (const char* v = std::getenv(name)) return std::string(v);
    return std::nullopt;
  };
}

OfferwallSettings ParseOfferwallSettings(std::string_view fileText, std::string_view source,
                                         const OfferwallEnv& env) {
  OfferwallSettings s;
  ApplyFile(s, fileText, source);
  if (!env) return s;
  for (const Entry& e : kEntries) {
    const std::optional<std::string> v = env(e.env);
    if (!v) continue;
    if (!Valid(*v, e.kind)) {
      bv::log::warn("Offer walls: ", e.env, Shown(e, *v), " is not valid; ignored");
      continue;
    }
    *e.slot(s) = *v;
  }
  return s;
}

OfferwallSettings LoadOfferwallSettings(const std::filesystem::path& dataDir) {
  std::string text, source = kOfferwallSettingsFile;
  if (!dataDir.empty()) {
    const std::filesystem::path file = dataDir / kOfferwallSettingsFile;
    source = file.string();
    if (std::optional<std::string> read = ReadSettingsFile(file, "Offer walls")) text = std::move(*read);
  }
  return ParseOfferwallSettings(text, source, OfferwallProcessEnvironment());
}

}  // namespace brightvale
