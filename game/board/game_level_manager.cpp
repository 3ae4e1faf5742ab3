#include "game/board/game_level_manager.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/base/trace.h"
#include "engine/core/tweens.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "game/board/board_player.h"
#include "game/board/covered_tile_taps.h"
#include "game/board/item_tile_slot.h"
#include "game/board/model/stack_look.h"
#include "game/services/ad_manager.h"
#include "game/sound/sound_manager.h"
#include "game/ui/feedback_effects.h"

namespace brightvale {

using bv::Vec3;

namespace {
// A full bar blushes once, briefly: well under three flashes a second.
constexpr double kFullFlashSeconds = 0.35;
constexpr bv::Color kFullFlashTint{1.0f, 0.45f, 0.4f};
}  // namespace

void GameLevelManager::remapReferences(const bv::CloneMap& m) {
  tileMapGroup = m.remap(tileMapGroup);
  for (auto*& g : listTileMaps) g = m.remap(g);
  for (auto*& f : listFloors) f = m.remap(f);
  slotBG = m.remap(slotBG);
  slotParentTranform = m.remap(slotParentTranform);
}

void GameLevelManager::Awake() { instance = this; }

void GameLevelManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameLevelManager::Start() {
  if (slotBG) {
    slotBG->setActive(false);
    if (Config::CheckTutorial_1()) SetSlotBarLayer("TutUI");
  }
  InitListMoveType();
  ReadDataTileMap();
  ShowSlotBG();
  // After the tiles, so the world's tap areas answer a point before the covered pictures.
  object().addComponent<CoveredTileTaps>().board = this;
}

void GameLevelManager::InitSlotPosition(Vec3 pos) {
  posSlotBG = pos;
  if (slotBG && slotBG->parent()) slotBG->parent()->transform().setPosition({0, pos.y, 0});
}

// --- set-up -----------------------------------------------------------------------

void GameLevelManager::InitListMoveType() {
  using M = Config::START_MOVE_TYPE;
  Config::listStartMoveType.clear();
  std::vector<M> pool{M::TOP, M::BOTTOM, M::RIGHT, M::LEFT};
  std::vector<M> permutation;
  for (int i = 0; i < 4; ++i) {
    const int k = world().random().range(0, static_cast<int>(pool.size()));
    permutation.push_back(pool[static_cast<size_t>(k)]);
    pool.erase(pool.begin() + k);
  }
  for (int f = 0; f < FloorCount(); ++f)
    Config::listStartMoveType.push_back(permutation[static_cast<size_t>(f % 4)]);
}

void GameLevelManager::ReadDataTileMap() {
  listItemTileDatas.clear();
  int counter = 0;
  for (int f = 0; f < static_cast<int>(listTileMaps.size()); ++f) {
    const bv::GridMap* map = listTileMaps[static_cast<size_t>(f)];
    if (!map) continue;
    const bv::CellBounds b = map->cellBounds();
    for (int y = b.yMin; y < b.yMax; ++y)
      for (int x = b.xMin; x < b.xMax; ++x)
        if (map->hasTile(x, y)) listItemTileDatas.emplace_back(f, ++counter, Vector2Int{x, y});
  }

  if (BoardPlayer::instance && BoardPlayer::instance->IsPlayTest()) {
    int tallest = 0;
    for (const bv::GridMap* map : listTileMaps) {
      if (!map) continue;
      const bv::CellBounds b = map->cellBounds();
      for (int x = b.xMin; x < b.xMax; ++x) {
        int lowest = 100, highest = -100;
        for (int y = b.yMin; y < b.yMax; ++y)
          if (map->hasTile(x, y)) {
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
          }
        tallest = std::max(tallest, highest - lowest + 1);
      }
    }
    if (tallest > 8) {
      transform().setLocalScale(Vec3::one());
      transform().setLocalPosition({0, -0.5f, 0});
      InitSlotPosition({posSlotBG.x, posSlotBG.y, 0});
    }
  }

  if (tileMapGroup) tileMapGroup->setActive(false);
  GenerateItemData();
}

void GameLevelManager::GenerateItemData() {
  const int n = static_cast<int>(listItemTileDatas.size());
  bv::log::debug("GenerateItemDataGenerateItemData:", n);
  if (n % 3 != 0) {
    bv::log::error("Số phần tử phải là x3: ", n);
    return;
  }
  if (n > 0 && listItemDataOnMaps.empty()) {
    // Refused by the loader already; kept so that a hand-built board cannot divide by zero.
    bv::log::error("Level has ", n, " cells but no picture kinds");
    return;
  }
  auto& rnd = world().random();

  std::vector<const ItemData*> copy = listItemDataOnMaps, shuffled;
  while (!copy.empty()) {
    const int k = rnd.range(0, static_cast<int>(copy.size()));
    shuffled.push_back(copy[static_cast<size_t>(k)]);
    copy.erase(copy.begin() + k);
  }
  std::vector<const ItemData*> pool;
  for (int t = 0; t < n / 3; ++t)
    for (int j = 0; j < 3; ++j) pool.push_back(shuffled[static_cast<size_t>(t) % shuffled.size()]);
  for (auto& rec : listItemTileDatas) {
    const int k = rnd.range(0, static_cast<int>(pool.size()));
    rec.itemData = pool[static_cast<size_t>(k)];
    pool.erase(pool.begin() + k);
  }

  const int level = BoardPlayer::instance ? BoardPlayer::instance->PlayedLevel() : Config::levelInPlay;
  if (level == 1 && !listItemDataOnMaps.empty()) {
    int floor = 1;
    if (FloorCount() < 2) {
      // A one-floor layout has no floor 1 for the tutorial tiles; the top floor takes them.
      floor = std::max(0, FloorCount() - 1);
      bv::log::warn("Level 1 layout has no floor 1: the tutorial tiles go on floor ", floor);
    }
    const ItemData* kind =
        listItemDataOnMaps[static_cast<size_t>(rnd.range(0, static_cast<int>(listItemDataOnMaps.size())))];
    const Vector2Int cells[3] = {{0, 0}, {-1, 0}, {-2, 0}};
    for (int i = 0; i < 3; ++i) {
      ItemTileData rec(floor, 100 + i, cells[i]);
      rec.itemData = kind;
      listItemTileDatas.push_back(rec);
    }
    listItemTile_Tutorials.clear();
  }
  FloorGenerateItemTileDatas();
}

void GameLevelManager::FloorGenerateItemTileDatas() {
  bv::log::debug("FloorGenerateItemTileDatasFloorGenerateItemTileDatas");
  const int n = static_cast<int>(listItemTileDatas.size());
  if (!tileTemplate) {
    bv::log::error("Level has no tile template");
    return;
  }
  for (int i = 0; i < n; ++i) {
    const ItemTileData& rec = listItemTileDatas[static_cast<size_t>(i)];
    if (rec.floorIndex < 0 || rec.floorIndex >= FloorCount() ||
        !listFloors[static_cast<size_t>(rec.floorIndex)]) {
      bv::log::error("Tile ", i, " names floor ", rec.floorIndex, " that the layout lacks");
      continue;
    }
    bv::Object* obj = world().instantiate(*tileTemplate, listFloors[static_cast<size_t>(rec.floorIndex)]);
    if (!obj) continue;
    auto* tile = obj->getComponent<ItemTile>();
    if (!tile) continue;
    tile->InitTile(i, rec.indexOnMap, rec.floorIndex, rec.posTile, rec.itemData);
    const auto shift = model::StackLook::ShiftOf(rec.floorIndex, FloorCount() - 1);
    tile->SetDrawShift({shift.x, shift.y});
    obj->setName(std::to_string(i));
    startCoroutine(PlaySound_MoveBoardStart(rec.floorIndex));
    if (Config::CheckTutorial_1() && i >= n - 3) {
      listItemTile_Tutorials.push_back(tile);
      tile->SetItemTileTut();
    }
  }
  startCoroutine(SetStartLevelGaME(0.04 * FloorCount() + 1.05));
}

bv::Routine GameLevelManager::PlaySound_MoveBoardStart(int floor) {
  co_await bv::WaitSeconds{0.2 * floor + 0.18};
  if (floor > indexMoveBoardStart) {
    indexMoveBoardStart = floor;
    PlaySound(&SoundManager::PlaySound_ShowBoard);
  }
}

bv::Routine GameLevelManager::SetStartLevelGaME(double delay) {
  co_await bv::WaitSeconds{delay};
  if (BoardPlayer::instance) BoardPlayer::instance->SetStartPlayingGame();
}

void GameLevelManager::ShowSlotBG() {
  if (!slotBG) return;
  Vec3 p = slotBG->transform().localPosition();
  p.y = -5;
  slotBG->transform().setLocalPosition(p);
  bv::Object* bar = slotBG;
  bv::tw::delayedCall(*bar, 0.5, [bar] {
    bar->setActive(true);
    bv::tw::moveLocalY(*bar, 0, 0.5).setEase(bv::Ease::OutQuart);
  });
}

// --- slot bar ---------------------------------------------------------------------

bool GameLevelManager::IsItemTileMoveToSlot() const {
  return static_cast<int>(listItemSlots.size()) < kSlotCount;
}

int GameLevelManager::FindIndexAddItemTileSlot(const ItemTile* tile) const {
  for (int i = static_cast<int>(listItemSlots.size()) - 1; i >= 0; --i) {
    const ItemTile* t = listItemSlots[static_cast<size_t>(i)]->itemTile;
    if (t && t->itemData && tile->itemData && t->itemData->itemType == tile->itemData->itemType) return i + 1;
  }
  return static_cast<int>(listItemSlots.size());
}

void GameLevelManager::AddItemSlot(ItemTile* tile) {
  if (tile && listItemSlots.size() <= 6 && slotTemplate && slotParentTranform) {
    const int i = FindIndexAddItemTileSlot(tile);
    bv::Object* slotObj = world().instantiate(*slotTemplate, slotParentTranform);
    auto* slot = slotObj ? slotObj->getComponent<ItemTileSlot>() : nullptr;
    if (slot) {
      slotObj->transform().setLocalPosition(ItemTileSlot::PlacePosition(i));
      tile->object().setParent(slotObj, true);
      slot->SetItemTile(tile);
      tile->SetMoveToSlot(i);
      listCheckUndo_ItemTileSlots.push_back(slot);
      listItemSlots.insert(listItemSlots.begin() + i, slot);
      bv::trace::emit("tile_slotted",
                      {{"tile", tile->indexOnMap}, {"slot", i}, {"bar", listItemSlots.size()}});
      SetListItemSlot_ResetPosition_Now();
    }
  } else if (tile && tile->itemTileState == Config::ITEMTILE_STATE::MOVE_TO_SLOT &&
             tile->object().parent() != nullptr && !tile->object().parent()->getComponent<ItemTileSlot>()) {
    // A suggestion that found the bar filled by taps meanwhile: the tile stays on the board.
    tile->SetItemTile_Undo_Now();
  }
  if (Config::CheckTutorial_2() && BoardPlayer::instance) BoardPlayer::instance->ShowTut2();
}

void GameLevelManager::SetListItemSlot_ResetPosition_Now() { startCoroutine(ResetPositionAfter(0.01)); }
void GameLevelManager::SetListItemSlot_ResetPosition() { startCoroutine(ResetPositionAfter(0.3)); }

bv::Routine GameLevelManager::ResetPositionAfter(double delay) {
  co_await bv::WaitSeconds{delay};
  ResetPositions();
}

void GameLevelManager::ResetPositions() {
  for (size_t i = 0; i < listItemSlots.size(); ++i) {
    ItemTileSlot* slot = listItemSlots[i];
    if (slot->itemTile) slot->itemTile->SetOrderLayer_Move(static_cast<int>(i));
    slot->ResetPosSlot(static_cast<int>(i));
  }
}

std::vector<ItemTileSlot*> GameLevelManager::FindMatch3_ItemTile_Slots(const ItemTile* tile) const {
  std::vector<ItemTileSlot*> out;
  if (!tile || !tile->itemData) return out;
  for (ItemTileSlot* slot : listItemSlots) {
    const ItemTile* t = slot->itemTile;
    if (t && t->itemData && t->itemData->itemType == tile->itemData->itemType) out.push_back(slot);
    if (out.size() == 3) break;
  }
  return out;
}

int GameLevelManager::CountItemTileSlot_Have_ItemData(const ItemData* itemData) const {
  int n = 0;
  for (const ItemTileSlot* slot : listItemSlots)
    if (slot->itemTile && slot->itemTile->itemData == itemData) ++n;
  return n;
}

void GameLevelManager::SetMoveItemSlot_Finished(ItemTile* tile) {
  // A tile whose slot already left the bar (it vanished in a triple while flying) has
  // nothing left to match.
  const bool inBar = std::any_of(listItemSlots.begin(), listItemSlots.end(),
                                 [tile](const ItemTileSlot* s) { return s->itemTile == tile; });
  if (!inBar) return;
  std::vector<ItemTileSlot*> triple = FindMatch3_ItemTile_Slots(tile);
  if (triple.size() < 3) {
    // Each arrival restarts the one-second grace: an older check would end the level
    // before the player had the second to undo the latest tile.
    stopCoroutine(loseCheck_);
    loseCheck_ = startCoroutine(CheckGameLose());
    return;
  }
  for (ItemTileSlot* slot : triple) {
    std::erase(listItemSlots, slot);
    std::erase(listCheckUndo_ItemTileSlots, slot);
    slot->SetItemSlot_Match3();
  }
  bv::trace::emit("triple", {{"kind", tile->itemData ? static_cast<int>(tile->itemData->itemType) : 0},
                             {"bar", listItemSlots.size()}});
  SetListItemSlot_ResetPosition();
  startCoroutine(CheckGameWin());
  CelebrateTriple(triple);
  if (BoardPlayer::instance) BoardPlayer::instance->AddMatchScore();
}

void GameLevelManager::CelebrateTriple(const std::vector<ItemTileSlot*>& triple) {
  const float pitch = combo_.Next(world().clock().time());
  if (SoundManager::instance) SoundManager::instance->PlaySound_FreeBlockAt(pitch);
  if (!slotParentTranform || triple.empty()) return;
  Vec3 at{};
  for (const ItemTileSlot* slot : triple) at = at + slot->transform().position();
  at = at * (1.0f / static_cast<float>(triple.size()));
  fx::Sparkles(*slotParentTranform, at, 1.5f * ItemTile::TILE_SIZE);
}

void GameLevelManager::SetSlotBar_Full() {
  const double now = world().clock().time();
  if (now - fullFlashAt_ < kFullFlashSeconds) return;
  fullFlashAt_ = now;
  PlaySound(&SoundManager::PlaySound_Refused);
  if (slotBG) fx::Flash(*slotBG, kFullFlashTint, kFullFlashSeconds);
}

bool GameLevelManager::CheckGameFinished() const {
  for (const bv::Object* f : listFloors)
    if (f && f->childCount() > 0) return false;
  return true;
}

bool GameLevelManager::CheckGameOver() const {
  if (IsItemTileMoveToSlot()) return false;
  for (const ItemTileSlot* slot : listItemSlots)
    if (slot->itemTile && CountItemTileSlot_Have_ItemData(slot->itemTile->itemData) == 3) return false;
  return true;
}

bv::Routine GameLevelManager::CheckGameWin() {
  const bool finished = CheckGameFinished();
  if (finished) {
    PlaySound(&SoundManager::PlaySound_Clear);
    fx::Confetti(object(), transform().position(), 8 * ItemTile::TILE_SIZE);
  }
  co_await bv::WaitSeconds{0.5};
  if (finished) SetGameWin();
}

void GameLevelManager::SetGameWin() {
  ++Config::interstitialAd_countWin;
  bv::log::debug("COUNT WIN = ", Config::interstitialAd_countWin);
  if (Config::interstitialAd_countWin == 3) {
    Config::interstitialAd_countWin = 0;
    if (AdManager::Instance) AdManager::Instance->ShowInterstitial();
  }
  if (BoardPlayer::instance) BoardPlayer::instance->SetGameWin();
}

bv::Routine GameLevelManager::CheckGameLose() {
  if (!IsItemTileMoveToSlot()) PlaySound(&SoundManager::PlaySound_NoMoreMove);
  co_await bv::WaitSeconds{1.0};
  if (CheckGameOver()) SetGameOver();
}

void GameLevelManager::SetGameOver() {
  if (BoardPlayer::instance) BoardPlayer::instance->SetGameLose();
}

std::vector<ItemTile*> GameLevelManager::TilesOnBoard() const {
  std::vector<ItemTile*> out;
  for (const bv::Object* f : listFloors) {
    if (!f) continue;
    for (const auto& child : f->children())
      if (auto* t = child->getComponent<ItemTile>(); t && !child->isDestroying()) out.push_back(t);
  }
  return out;
}

// --- first tutorial ---------------------------------------------------------------

void GameLevelManager::ShowTut1_HandGuild() {
  if (listItemTile_Tutorials.empty()) return;
  if (!handGuild) {
    auto prefab = world().resources().load<bv::Object>("HandGuide");
    if (prefab) handGuild = world().instantiate(*prefab, &object());
  }
  if (!handGuild) return;
  const Vec3 p = listItemTile_Tutorials.front()->DrawnPosition();
  handGuild->transform().setPosition({p.x, p.y, 0});
}

void GameLevelManager::SetNextTut1(ItemTile* tile) {
  std::erase(listItemTile_Tutorials, tile);
  if (!listItemTile_Tutorials.empty()) {
    ShowTut1_HandGuild();
    return;
  }
  if (handGuild) {
    world().destroy(*handGuild);
    handGuild = nullptr;
  }
  if (BoardPlayer::instance) BoardPlayer::instance->HideTut1();
  SetSlotBarLayer("Default");
}

void GameLevelManager::SetSlotBarLayer(const char* layer) {
  if (!slotBG) return;
  // The bar's place marks move with it, or they would hide under it.
  std::vector<bv::SpriteRenderer*> renderers;
  slotBG->getComponentsInChildren(renderers, true);
  for (auto* r : renderers) r->setSortingLayer(layer);
}

}  // namespace brightvale
