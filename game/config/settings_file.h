#pragma once
// Reading a small settings file of the data folder (backend.json, attribution.json, ...).
// Anything but a readable regular file of sensible size is refused with one log line
// naming it, and the caller keeps its defaults; nothing throws.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace brightvale {

inline constexpr size_t kMaxSettingsFileBytes = 1 << 20;

// The whole text; nullopt when the file is absent (silently) or refused (logged, with
// `who` as the line's subject).
std::optional<std::string> ReadSettingsFile(const std::filesystem::path& file, const char* who,
                                            size_t maxBytes = kMaxSettingsFileBytes);

}  // namespace brightvale
