#include "game/play/board_snapshot.h"

#include <cmath>
#include <set>
#include <tuple>

#include "engine/base/log.h"
#include "game/board/game_level_manager.h"
#include "game/board/item_tile_slot.h"

namespace brightvale {

namespace {

// The bar's tiles sit this many cells away from the board, spaced so none touches another.
constexpr float kBarFloorOffset = 1000;
constexpr int kBarSpacing = 3;

struct Entry {
  int floor;
  model::Cell cell;
  ItemTile* tile;
};

int KindOf(const ItemTile* t) { return t && t->itemData ? static_cast<int>(t->itemData->itemType) : 0; }

}  // namespace

ItemTile* BoardSnapshot::Tile(int index) const {
  return index >= 0 && index < static_cast<int>(tiles.size()) ? tiles[static_cast<size_t>(index)] : nullptr;
}

BoardSnapshot SnapshotOf(const GameLevelManager& board) {
  BoardSnapshot snap;
  const int floors = static_cast<int>(board.listFloors.size());
  // Live floor f is model floor 2f; a second tile on a cell of it (the first tutorial's extra
  // tiles may land on taken cells) goes to 2f + 1, just above. The bar is the top floor.
  const int barFloor = 2 * floors;
  std::vector<model::LayoutFloor> layoutFloors(static_cast<size_t>(barFloor) + 1);
  std::vector<Entry> entries;
  std::set<std::tuple<int, int, int>> used;

  for (int f = 0; f < floors; ++f) {
    const bv::Object* container = board.listFloors[static_cast<size_t>(f)];
    if (!container) continue;
    const bv::Vec3 off = container->transform().localPosition();
    for (int k : {2 * f, 2 * f + 1}) {
      layoutFloors[static_cast<size_t>(k)].offsetX = off.x / ItemTile::TILE_SIZE;
      layoutFloors[static_cast<size_t>(k)].offsetY = off.y / ItemTile::TILE_SIZE;
    }
  }
  for (ItemTile* t : board.TilesOnBoard()) {
    if (t->floorIndex < 0 || t->floorIndex >= floors) continue;
    const model::Cell cell{t->posTile.x, t->posTile.y};
    int f = 2 * t->floorIndex;
    if (used.count({f, cell.x, cell.y})) ++f;
    if (used.count({f, cell.x, cell.y})) continue;  // a third on one cell: not modelled
    used.insert({f, cell.x, cell.y});
    layoutFloors[static_cast<size_t>(f)].cells.push_back(cell);
    entries.push_back({f, cell, t});
  }
  layoutFloors[static_cast<size_t>(barFloor)].offsetX = kBarFloorOffset;
  layoutFloors[static_cast<size_t>(barFloor)].offsetY = kBarFloorOffset;
  std::vector<size_t> barEntries;
  for (size_t i = 0; i < board.listItemSlots.size(); ++i) {
    ItemTile* t = board.listItemSlots[i]->itemTile;
    if (!t) continue;
    const model::Cell cell{kBarSpacing * static_cast<int>(i), 0};
    layoutFloors[static_cast<size_t>(barFloor)].cells.push_back(cell);
    barEntries.push_back(entries.size());
    entries.push_back({barFloor, cell, t});
  }

  snap.layout = std::make_unique<model::Layout>(model::Layout::fromFloors(layoutFloors));
  if (snap.layout->size() > model::kMaxTiles) {
    bv::log::warn("Autoplay: ", snap.layout->size(), " tiles are more than the bot can think about");
    return snap;
  }
  std::vector<int> entryOf(static_cast<size_t>(snap.layout->size()), -1);
  std::vector<int> modelOf(entries.size(), -1);
  for (int i = 0; i < snap.layout->size(); ++i) {
    const model::Tile& mt = snap.layout->tile(i);
    for (size_t e = 0; e < entries.size(); ++e)
      if (modelOf[e] < 0 && entries[e].floor == mt.floor && entries[e].cell == mt.cell) {
        modelOf[e] = i;
        entryOf[static_cast<size_t>(i)] = static_cast<int>(e);
        break;
      }
  }
  std::vector<int> kinds(static_cast<size_t>(snap.layout->size()), 0);
  snap.tiles.assign(static_cast<size_t>(snap.layout->size()), nullptr);
  for (int i = 0; i < snap.layout->size(); ++i) {
    const int e = entryOf[static_cast<size_t>(i)];
    if (e < 0) continue;
    snap.tiles[static_cast<size_t>(i)] = entries[static_cast<size_t>(e)].tile;
    kinds[static_cast<size_t>(i)] = KindOf(entries[static_cast<size_t>(e)].tile);
  }
  snap.state = std::make_unique<model::PlayState>(*snap.layout, std::move(kinds));
  for (size_t e : barEntries)
    if (modelOf[e] >= 0) snap.state->tap(modelOf[e]);
  return snap;
}

}  // namespace brightvale
