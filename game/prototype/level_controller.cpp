#include "game/prototype/level_controller.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "game/prototype/floor.h"
#include "game/prototype/game_manager.h"
#include "game/prototype/tile.h"
#include "game/prototype/world_button.h"
#include "game/sound/sound_manager.h"
#include "game/ui/entrance_effects.h"

namespace brightvale::prototype {

namespace {

constexpr double kSlideDuration = 1;  // a slide of 1 moves for 0.2 s
constexpr double kOpeningWait = 0.5;
constexpr double kToBarDuration = 0.5;
constexpr double kCloseUpDuration = 0.5;
constexpr double kUndoDuration = 1;
constexpr double kVanishDelay = 0.3;

std::string FloorLayer(int floor) { return "Floor" + std::to_string(floor + 1); }

bv::Vec3 SlotPosition(int slot) { return {kSlotStartX + kSlotSpacing * static_cast<float>(slot), 0, 0}; }

}  // namespace

// A copy is a fresh level of the same layout: references are re-pointed by the clone,
// the bar and the undo step start empty.
LevelController::LevelController(const LevelController& o)
    : Behaviour(o),
      floors(o.floors),
      bar(o.bar),
      TypeOfLevel(o.TypeOfLevel),
      TileAmount(o.TileAmount),
      undoBtn(o.undoBtn) {}

void LevelController::remapReferences(const bv::CloneMap& map) {
  for (bv::Object*& f : floors) f = map.remap(f);
  bar = map.remap(bar);
  undoBtn = map.remap(undoBtn);
}

int LevelController::FloorIndexOf(const bv::Object* floor) const {
  for (size_t i = 0; i < floors.size(); ++i)
    if (floors[i] == floor) return static_cast<int>(i);
  return 0;
}

void LevelController::Awake() {
  TilesOfLevel.clear();
  for (size_t t = 0; t < TypeOfLevel.size(); ++t) {
    const int amount = t < TileAmount.size() ? TileAmount[t] : 0;
    for (int k = 0; k < amount; ++k) TilesOfLevel.push_back(TypeOfLevel[t]);
  }
  auto& random = world().random();
  const int size = static_cast<int>(TilesOfLevel.size());
  for (int i = 0; i < size; ++i)
    std::swap(TilesOfLevel[static_cast<size_t>(i)], TilesOfLevel[static_cast<size_t>(random.range(i, size))]);

  // The loader refuses layouts whose bag does not fit; one built by hand is played
  // with gaps (or tiles left out) rather than with placeholders nobody can tap.
  size_t next = 0, unfilled = 0;
  for (size_t f = 0; f < floors.size(); ++f) {
    bv::Object* floor = floors[f];
    if (!floor) continue;
    std::vector<Tile*> placeholders;
    for (const auto& child : floor->children()) child->getComponentsInChildren(placeholders, true);
    for (Tile* p : placeholders) {
      world().destroy(p->object());
      const bv::Object* entry = next < TilesOfLevel.size() ? TilesOfLevel[next++].get() : nullptr;
      if (!entry) {
        ++unfilled;
        continue;
      }
      bv::Object* tile = world().instantiate(*entry, floor);
      if (!tile) continue;
      const bv::Vec3 at = p->transform().localPosition();
      tile->transform().setLocalPosition(at);
      if (auto* t = tile->getComponent<Tile>()) t->SetLayer(FloorLayer(static_cast<int>(f)), at.xy());
    }
  }
  if (unfilled > 0 || next != TilesOfLevel.size())
    bv::log::error("Prototype level: ", unfilled, " placeholders without a tile, ",
                   TilesOfLevel.size() - next, " tiles without a place");
  tilesInBar.fill(nullptr);
  TypeInBar.clear();
}

void LevelController::Start() {
  for (size_t i = 0; i < floors.size(); ++i) {
    auto* floor = floors[i] ? floors[i]->getComponent<Floor>() : nullptr;
    if (!floor) continue;
    if (i % 2 == 0)
      floor->MoveLeft(kSlideDuration);
    else
      floor->MoveRight(kSlideDuration);
  }
  if (undoBtn) undoBtn->onClick.add([this] { Undo(); });
  startCoroutine(Opening());
}

bv::Routine LevelController::Opening() {
  co_await bv::WaitSeconds{kOpeningWait};
  CheckClicked();
}

void LevelController::CheckClicked() {
  std::vector<Floor*> fl;
  int total = 0;
  for (bv::Object* o : floors) {
    Floor* f = o ? o->getComponent<Floor>() : nullptr;
    fl.push_back(f);
    if (!f) continue;
    f->SetTiles();
    total += f->GetTilesCount();
  }
  if (total == 0 && !won_) {
    won_ = true;
    if (SoundManager::instance) SoundManager::instance->PlaySound_Win();
    if (GameManager::instance) GameManager::instance->WinPhase();
  }
  for (size_t i = 0; i + 1 < fl.size(); ++i) {
    if (!fl[i] || !fl[i + 1]) continue;
    for (Tile* a : fl[i]->tiles)
      for (Tile* b : fl[i + 1]->tiles) {
        if (!b->isActive) continue;
        const bv::Vec3 bp = b->transform().localPosition();
        if (Covers({bp.x, bp.y}, {a->x, a->y})) {
          a->SetClickAble(false);
          break;
        }
      }
  }
}

void LevelController::PutTileToBar(Tile& tile) {
  int slot = -1;
  for (int i = 0; i < kBarSlots; ++i)
    if (!tilesInBar[static_cast<size_t>(i)]) {
      slot = i;
      break;
    }
  if (slot < 0 || !bar) return;
  if (SoundManager::instance) SoundManager::instance->PlaySound_BlockClick();
  UndoPos = tile.transform().localPosition();
  oldParent = tile.object().parent();
  undoIndex = slot;
  undoTile_ = &tile;
  tile.object().setParent(bar);
  tile.isActive = false;
  tilesInBar[static_cast<size_t>(slot)] = &tile;
  tile.SetLayer("Move", SlotPosition(slot).xy());
  tile.MoveTo(SlotPosition(slot), kToBarDuration, this);
  if (std::find(TypeInBar.begin(), TypeInBar.end(), tile.tileType) == TypeInBar.end())
    TypeInBar.push_back(tile.tileType);
  CheckMatchTile();
}

bool LevelController::CheckMatchTile() {
  std::vector<std::pair<int, int>> counts;  // type, occupied slots so far
  int matched = 0;
  bool found = false;
  for (Tile* t : tilesInBar) {
    if (!t) continue;
    auto it = std::find_if(counts.begin(), counts.end(), [t](auto& c) { return c.first == t->tileType; });
    if (it == counts.end()) it = counts.insert(counts.end(), {t->tileType, 0});
    if (++it->second == 3) {
      matched = t->tileType;
      found = true;
      break;
    }
  }
  if (!found) return false;
  std::array<Tile*, 3> three{};
  size_t taken = 0;
  for (Tile*& slot : tilesInBar)
    if (slot && slot->tileType == matched && taken < 3) {
      three[taken++] = slot;
      slot = nullptr;
    }
  startCoroutine(Vanish(three));
  return true;
}

bv::Routine LevelController::Vanish(std::array<Tile*, 3> tiles) {
  co_await bv::WaitSeconds{kVanishDelay};
  if (SoundManager::instance) SoundManager::instance->PlaySound_Clear();
  for (Tile* t : tiles) {
    if (!t) continue;
    auto* shrink = t->getComponent<ScaleTransision>();
    if (!shrink) {
      shrink = &t->object().addComponent<ScaleTransision>();
      shrink->scaleOnEnable = false;
    }
    shrink->Disable();
  }
  SetBarPositions();
}

void LevelController::SetBarPositions() {
  std::array<Tile*, kBarSlots> packed{};
  size_t n = 0;
  int undoSlot = -1;
  for (size_t i = 0; i < tilesInBar.size(); ++i)
    if (Tile* t = tilesInBar[i]) {
      if (static_cast<int>(i) == undoIndex && t == undoTile_) undoSlot = static_cast<int>(n);
      packed[n++] = t;
    }
  tilesInBar = packed;
  // The last placed tile can still be taken back from wherever it closed up to.
  if (undoSlot >= 0) undoIndex = undoSlot;
  for (size_t i = 0; i < n; ++i) packed[i]->MoveTo(SlotPosition(static_cast<int>(i)), kCloseUpDuration, this);
}

void LevelController::Undo() {
  if (undoIndex < 0 || undoIndex >= kBarSlots || !undoTile_ ||
      tilesInBar[static_cast<size_t>(undoIndex)] != undoTile_ || !oldParent)
    return;
  Tile& tile = *undoTile_;
  tile.object().setParent(oldParent);
  tile.SetLayer(FloorLayer(FloorIndexOf(oldParent)), UndoPos.xy());
  tile.MoveTo(UndoPos, kUndoDuration, this);
  tile.isActive = true;
  tilesInBar[static_cast<size_t>(undoIndex)] = nullptr;
  undoIndex = -1;
  undoTile_ = nullptr;
}

std::vector<Tile*> LevelController::TilesOnBoard() const {
  std::vector<Tile*> out;
  for (bv::Object* f : floors) {
    if (!f) continue;
    for (const auto& child : f->children())
      if (auto* t = child->getComponent<Tile>(); t && !child->isDestroying()) out.push_back(t);
  }
  return out;
}

}  // namespace brightvale::prototype
