#include "engine/physics/tag_table.h"

namespace bv {

std::string_view TagTable::intern(std::string_view tag) {
  if (tag.empty()) return {};
  if (const auto it = index_.find(tag); it != index_.end()) return *it;
  const std::string_view stored = storage_.emplace_back(tag);
  index_.insert(stored);
  return stored;
}

}  // namespace bv
