#include "engine/core/sorting_layers.h"

#include <algorithm>

#include "engine/base/log.h"

namespace bv {

namespace {
// Board floors draw in floor order below the moving and hovered tiles; the tutorial
// layers sit above the board so a dimmed overlay can go between them, and the tutorial's
// bar ("TutUI") lies under the tutorial tiles flying into it and resting in it.
constexpr int kFloorLayers = 8;
}  // namespace

SortingLayers::SortingLayers() {
  names_.push_back("Default");
  for (int i = 1; i <= kFloorLayers; ++i) names_.push_back("Floor" + std::to_string(i));
  for (const char* n : {"Move", "Hover", "Tut", "TutUI", "TutMove", "TutHover"}) names_.push_back(n);
}

bool SortingLayers::has(std::string_view name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

int SortingLayers::index(std::string_view name) const {
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it != names_.end()) return static_cast<int>(it - names_.begin());
  if (reported_.insert(std::string(name)).second) log::warn("Unknown sorting layer: ", name);
  return 0;
}

const std::string& SortingLayers::name(int index) const {
  return index >= 0 && index < count() ? names_[static_cast<size_t>(index)] : names_.front();
}

void SortingLayers::add(std::string name, std::string_view before) {
  if (has(name)) return;
  auto it = before.empty() ? names_.end() : std::find(names_.begin(), names_.end(), before);
  names_.insert(it, std::move(name));
}

}  // namespace bv
