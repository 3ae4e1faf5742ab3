#include "game/backend/title_records.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <nlohmann/json.hpp>

#include "game/config/config.h"

namespace brightvale {
namespace {

using nlohmann::json;

bool sameName(const std::string& a, const char* b) {
  const size_t n = std::char_traits<char>::length(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The member of that name, matched without regard to case; null when absent.
const json* member(const json& obj, const char* name) {
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (sameName(it.key(), name)) return &it.value();
  return nullptr;
}

std::string parseObject(const std::string& text, json& out) {
  if (text.size() > kMaxTitleValueBytes)
    return "is larger than " + std::to_string(kMaxTitleValueBytes) + " bytes";
  out = json::parse(text, nullptr, false);
  if (out.is_discarded()) return "is not valid JSON";
  if (!out.is_object()) return "is not a JSON object";
  return {};
}

// An integer member in [lo, hi]; a missing one reads 0 (checked against the range too).
std::string readInt(const json& obj, const char* name, int lo, int hi, int& out) {
  const json* v = member(obj, name);
  int64_t value = 0;
  if (v) {
    if (!v->is_number_integer()) return std::string("'") + name + "' is not an integer";
    value =
        v->is_number_unsigned() && v->get<uint64_t>() > uint64_t{INT64_MAX} ? INT64_MAX : v->get<int64_t>();
  }
  if (value < lo || value > hi)
    return std::string("'") + name + "' = " + std::to_string(value) + " is outside " + std::to_string(lo) +
           ".." + std::to_string(hi);
  out = static_cast<int>(value);
  return {};
}

template <class T, class ReadOne>
std::string readArray(const json& obj, const char* name, std::vector<T>& out, ReadOne readOne) {
  std::vector<T> items;
  if (const json* v = member(obj, name); v && !v->is_null()) {
    if (!v->is_array()) return std::string("'") + name + "' is not an array";
    if (v->size() > kMaxTierEntries)
      return std::string("'") + name + "' has " + std::to_string(v->size()) + " entries (at most " +
             std::to_string(kMaxTierEntries) + ")";
    for (const json& e : *v) {
      if (!e.is_object()) return std::string("an entry of '") + name + "' is not an object";
      T item;
      if (std::string why = readOne(e, item); !why.empty()) return std::string("in '") + name + "': " + why;
      items.push_back(item);
    }
  }
  out = std::move(items);
  return {};
}

std::string readCountries(const json& obj, const char* name, std::map<std::string, std::string>& out) {
  std::map<std::string, std::string> codes;
  if (const json* v = member(obj, name); v && !v->is_null()) {
    if (!v->is_object()) return std::string("'") + name + "' is not an object";
    if (v->size() > kMaxTierCountries)
      return std::string("'") + name + "' lists " + std::to_string(v->size()) + " countries (at most " +
             std::to_string(kMaxTierCountries) + ")";
    for (auto it = v->begin(); it != v->end(); ++it)
      codes.emplace(it.key(), it.value().is_string() ? it.value().get<std::string>() : it.value().dump());
  }
  out = std::move(codes);
  return {};
}

constexpr int kMaxStarsTotal = 3 * Config::MAX_LEVEL;

}  // namespace

const std::vector<PlayfabBlocker>& PlayfabTierBlockers::GetBlockersByTier(PlayerCountryTier tier) const {
  if (tier == PlayerCountryTier::Tier2) return tier2Blocker;
  if (tier == PlayerCountryTier::Tier1) return tier1Blocker;
  return tier3Blocker;
}

const std::vector<PlayfabAchievementsData>& PlayfabTierAchievements::GetAchievementByTier(
    PlayerCountryTier tier) const {
  if (tier == PlayerCountryTier::Tier2) return tier2Achievements;
  if (tier == PlayerCountryTier::Tier1) return tier1Achievements;
  return tier3Achievements;
}

std::string PlayfabPlayerDetails::ToJson() const {
  // Built by hand: the member order is part of the record.
  std::string s = "{";
  auto add = [&](const char* name, int v) {
    if (s.size() > 1) s += ',';
    s += '"';
    s += name;
    s += "\":";
    s += std::to_string(v);
  };
  add("currentUndoCount", currentUndoCount);
  add("currentHintCount", currentHintCount);
  add("currentShuffleCount", currentShuffleCount);
  add("currentSkipLevelCount", currentSkipLevelCount);
  add("allTimeUndoCount", allTimeUndoCount);
  add("allTimeHintCount", allTimeHintCount);
  add("allTimeShuffleCount", allTimeShuffleCount);
  add("allTimeSkipLevelCount", allTimeSkipLevelCount);
  return s + "}";
}

PlayerCountryTier CountryCodes::GetPlayerTier(const PlayfabTiers& tiers, const std::string& countryCode) {
  if (countryCode.empty()) return PlayerCountryTier::None;
  if (tiers.Tier1.count(countryCode)) return PlayerCountryTier::Tier1;
  if (tiers.Tier2.count(countryCode)) return PlayerCountryTier::Tier2;
  if (tiers.Tier3.count(countryCode)) return PlayerCountryTier::Tier3;
  return PlayerCountryTier::None;
}

std::string ReadTiers(const std::string& text, PlayfabTiers& out) {
  json doc;
  if (std::string why = parseObject(text, doc); !why.empty()) return why;
  PlayfabTiers t;
  for (auto [name, field] : {std::pair{"Tier1", &t.Tier1}, {"Tier2", &t.Tier2}, {"Tier3", &t.Tier3}})
    if (std::string why = readCountries(doc, name, *field); !why.empty()) return why;
  out = std::move(t);
  return {};
}

std::string ReadTierBlockers(const std::string& text, PlayfabTierBlockers& out) {
  json doc;
  if (std::string why = parseObject(text, doc); !why.empty()) return why;
  auto one = [](const json& e, PlayfabBlocker& b) {
    if (std::string why = readInt(e, "levelToBlock", 1, Config::MAX_LEVEL, b.levelToBlock); !why.empty())
      return why;
    return readInt(e, "starNeed", 0, kMaxStarsTotal, b.starNeed);
  };
  PlayfabTierBlockers t;
  for (auto [name, field] : {std::pair{"tier1Blocker", &t.tier1Blocker},
                             {"tier2Blocker", &t.tier2Blocker},
                             {"tier3Blocker", &t.tier3Blocker}})
    if (std::string why = readArray(doc, name, *field, one); !why.empty()) return why;
  out = std::move(t);
  return {};
}

std::string ReadTierAchievements(const std::string& text, PlayfabTierAchievements& out) {
  json doc;
  if (std::string why = parseObject(text, doc); !why.empty()) return why;
  auto one = [](const json& e, PlayfabAchievementsData& a) {
    if (std::string why = readInt(e, "Achievement", 0, int(kMaxTierEntries), a.Achievement); !why.empty())
      return why;
    if (std::string why = readInt(e, "starNeed", 0, kMaxStarsTotal, a.starNeed); !why.empty()) return why;
    return readInt(e, "levelNeed", 0, Config::MAX_LEVEL + 1, a.levelNeed);
  };
  PlayfabTierAchievements t;
  for (auto [name, field] : {std::pair{"tier1Achievements", &t.tier1Achievements},
                             {"tier2Achievements", &t.tier2Achievements},
                             {"tier3Achievements", &t.tier3Achievements}})
    if (std::string why = readArray(doc, name, *field, one); !why.empty()) return why;
  out = std::move(t);
  return {};
}

std::string ReadPlayerDetails(const std::string& text, PlayfabPlayerDetails& out) {
  json doc;
  if (std::string why = parseObject(text, doc); !why.empty()) return why;
  PlayfabPlayerDetails d;
  const std::pair<const char*, int*> fields[] = {
      {"currentUndoCount", &d.currentUndoCount},       {"currentHintCount", &d.currentHintCount},
      {"currentShuffleCount", &d.currentShuffleCount}, {"currentSkipLevelCount", &d.currentSkipLevelCount},
      {"allTimeUndoCount", &d.allTimeUndoCount},       {"allTimeHintCount", &d.allTimeHintCount},
      {"allTimeShuffleCount", &d.allTimeShuffleCount}, {"allTimeSkipLevelCount", &d.allTimeSkipLevelCount},
  };
  for (auto [name, field] : fields)
    if (std::string why = readInt(doc, name, 0, INT_MAX, *field); !why.empty()) return why;
  out = d;
  return {};
}

std::string ReadVersion(const std::string& value, std::string& out) {
  if (value.size() > kMaxVersionLength)
    return "is longer than " + std::to_string(kMaxVersionLength) + " characters";
  for (unsigned char c : value)
    if (c < 0x20 || c == 0x7f) return "holds control characters";
  out = value;
  return {};
}

}  // namespace brightvale
