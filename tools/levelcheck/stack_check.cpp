#include "tools/levelcheck/stack_check.h"

#include "game/board/level_layout.h"
#include "game/board/model/stack_visibility.h"

namespace brightvale {

std::vector<std::string> CheckStackVisibility(const LevelLayoutData& layout, int levelNumber) {
  const model::Layout L = model::LayoutOf(layout, levelNumber);
  const std::vector<int> hidden = model::HiddenTiles(L);
  std::vector<std::string> out;
  constexpr size_t kNamed = 3;
  for (size_t i = 0; i < hidden.size() && i < kNamed; ++i) {
    const model::Tile& t = L.tile(hidden[i]);
    out.push_back("Level " + layout.source + ": tile " + std::to_string(t.indexOnMap) + " on floor " +
                  std::to_string(t.floor + 1) + " at cell (" + std::to_string(t.cell.x) + ", " +
                  std::to_string(t.cell.y) + ") is covered and shows no strip of its face");
  }
  if (hidden.size() > kNamed)
    out.push_back("Level " + layout.source + ": " + std::to_string(hidden.size() - kNamed) +
                  " more covered tiles show no strip of their face");
  return out;
}

}  // namespace brightvale
