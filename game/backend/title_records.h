#pragma once
// The remote configuration's records (title data "Tiers", "TierBlockers",
// "TierAchievements"), the player data record "playerDetails", and their readers.
//
// Readers take the JSON text as the backend serves it and either fill the record or
// refuse the whole text with one reason (returned, for the caller's log line), leaving
// the output untouched, so the values already in force (the bundled defaults) stay.
// Member names match without regard to case; unknown members are ignored; a missing
// member stays 0 or empty. Refused: text that is not a JSON object, a member of the wrong
// type, a value outside its range, or more entries than a sane title holds.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brightvale {

enum class PlayerCountryTier { None = 0, Tier1 = 1, Tier2 = 2, Tier3 = 3 };

struct PlayfabBlocker {
  int levelToBlock = 0;  // the level stays closed until...
  int starNeed = 0;      // ...this many stars in total are collected
  bool operator==(const PlayfabBlocker&) const = default;
};

struct PlayfabAchievementsData {
  int Achievement = 0;  // index used in event names and preference keys
  int starNeed = 0;
  int levelNeed = 0;
  bool operator==(const PlayfabAchievementsData&) const = default;
};

struct PlayfabTiers {
  std::map<std::string, std::string> Tier1, Tier2, Tier3;  // country code -> unused
  bool operator==(const PlayfabTiers&) const = default;
};

struct PlayfabTierBlockers {
  std::vector<PlayfabBlocker> tier1Blocker, tier2Blocker, tier3Blocker;
  // Tier2 takes tier 2, Tier1 tier 1, every other tier (Tier3, None) tier 3.
  const std::vector<PlayfabBlocker>& GetBlockersByTier(PlayerCountryTier tier) const;
  bool operator==(const PlayfabTierBlockers&) const = default;
};

struct PlayfabTierAchievements {
  std::vector<PlayfabAchievementsData> tier1Achievements, tier2Achievements, tier3Achievements;
  const std::vector<PlayfabAchievementsData>& GetAchievementByTier(PlayerCountryTier tier) const;
  bool operator==(const PlayfabTierAchievements&) const = default;
};

struct PlayfabPlayerDetails {
  int currentUndoCount = 0;
  int currentHintCount = 0;  // the suggest item
  int currentShuffleCount = 0;
  int currentSkipLevelCount = 0;
  int allTimeUndoCount = 0;
  int allTimeHintCount = 0;
  int allTimeShuffleCount = 0;
  int allTimeSkipLevelCount = 0;

  // Compact JSON, the eight members in declaration order.
  std::string ToJson() const;
  bool operator==(const PlayfabPlayerDetails&) const = default;
};

namespace CountryCodes {
// Tier1 if listed there, else Tier2, else Tier3, else None; an empty code is never listed.
PlayerCountryTier GetPlayerTier(const PlayfabTiers& tiers, const std::string& countryCode);
}  // namespace CountryCodes

// Limits that a real title stays far below; beyond them the text is garbage.
inline constexpr size_t kMaxTierCountries = 400;
inline constexpr size_t kMaxTierEntries = 1000;
inline constexpr size_t kMaxTitleValueBytes = 1u << 20;
inline constexpr size_t kMaxVersionLength = 64;

// Each returns an empty string on success (out filled) or the reason it refused.
std::string ReadTiers(const std::string& json, PlayfabTiers& out);
std::string ReadTierBlockers(const std::string& json, PlayfabTierBlockers& out);
std::string ReadTierAchievements(const std::string& json, PlayfabTierAchievements& out);
std::string ReadPlayerDetails(const std::string& json, PlayfabPlayerDetails& out);
// A version value: printable text of at most kMaxVersionLength characters.
std::string ReadVersion(const std::string& value, std::string& out);

}  // namespace brightvale
