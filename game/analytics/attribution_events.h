#pragma once
// The attribution services' event names and the milestone levels that produce level
// events: one table for both wrappers and their tests.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace brightvale {

// The same 18 levels for both services; no other level produces a level event.
inline constexpr std::array<int, 18> kMilestoneLevels = {10,  12,  15,  20,  22,  50,  55,  100, 200,
                                                         220, 250, 350, 400, 450, 500, 650, 750, 1000};

inline bool IsMilestoneLevel(int level) {
  return std::find(kMilestoneLevels.begin(), kMilestoneLevels.end(), level) != kMilestoneLevels.end();
}

inline constexpr std::string_view kSingularSuffix = "_brightvale";

// Tenjin: "level_{n}_completed" for a milestone; empty otherwise.
inline std::string TenjinLevelEvent(int level) {
  return IsMilestoneLevel(level) ? "level_" + std::to_string(level) + "_completed" : std::string();
}

// Singular: "level_{n}_completed_brightvale", then "Level_{n-10}_brightvale" above level 10.
inline std::vector<std::string> SingularLevelEvents(int level) {
  std::vector<std::string> out;
  if (!IsMilestoneLevel(level)) return out;
  out.push_back("level_" + std::to_string(level) + "_completed" + std::string(kSingularSuffix));
  if (level > 10) out.push_back("Level_" + std::to_string(level - 10) + std::string(kSingularSuffix));
  return out;
}

inline std::string TenjinSpinEvent() { return "SpinWheel"; }
inline std::string SingularSpinEvent() { return "SpinWheel" + std::string(kSingularSuffix); }
inline std::string TenjinCustomEvent(std::string_view name) { return "CustomEvent_" + std::string(name); }
inline std::string SingularCustomEvent(std::string_view name) {
  return "CustomEvent_" + std::string(name) + std::string(kSingularSuffix);
}

// The only custom event the game sends (achievements popup), before the services' affixes.
inline std::string AchievementUnlockedEvent(int index) {
  return "Achievement_" + std::to_string(index) + "_Unlocked";
}

}  // namespace brightvale
