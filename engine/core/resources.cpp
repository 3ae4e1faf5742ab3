#include "engine/core/resources.h"

#include <system_error>

namespace bv {

void Resources::addSearchRoot(std::filesystem::path root) { roots_.push_back(std::move(root)); }

std::optional<std::filesystem::path> Resources::locate(std::string_view path,
                                                       const std::vector<std::string>& extensions) const {
  // Resource paths are relative names; anything climbing out of the roots is refused.
  const std::filesystem::path rel(path);
  if (path.empty() || rel.is_absolute()) return std::nullopt;
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  std::error_code ec;
  for (const auto& root : roots_) {
    for (const auto& ext : extensions) {
      std::filesystem::path candidate = root / rel;
      candidate += ext;
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace bv
