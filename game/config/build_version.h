#pragma once
// This build's version string, from the project's VERSION in the top CMakeLists.txt.

namespace brightvale {

#ifdef BV_GAME_VERSION
inline constexpr const char* kGameVersion = BV_GAME_VERSION;
#else
inline constexpr const char* kGameVersion = "0.0.0";
#endif

}  // namespace brightvale
