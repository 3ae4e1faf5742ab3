#pragma once
// The board controller inside every level layout: it reads the floors' grid maps, deals
// the picture kinds in triples, creates and flies in the tiles, runs the slot bar and
// matching, reports win and loss to the play controller, and carries the assists and
// the first tutorial's pointer.

#include <map>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/grid_map.h"
#include "engine/time/routine.h"
#include "game/board/item_tile.h"
#include "game/board/item_tile_data.h"
#include "game/board/triple_combo.h"
#include "game/config/config.h"

namespace brightvale {

class ItemTileSlot;

class GameLevelManager : public bv::Behaviour<GameLevelManager> {
 public:
  static inline GameLevelManager* instance = nullptr;
  static constexpr int kSlotCount = 7;

  // --- set in the level layout
  ConfigLevelGame configLevelGame;
  std::vector<const ItemData*> listItemDataOnMaps;
  std::shared_ptr<const bv::Object> tileTemplate;
  bv::Object* tileMapGroup = nullptr;
  std::vector<bv::GridMap*> listTileMaps;
  std::vector<bv::Object*> listFloors;
  bv::Object* slotBG = nullptr;
  std::shared_ptr<const bv::Object> slotTemplate;
  bv::Object* slotParentTranform = nullptr;

  // --- state
  std::vector<ItemTileData> listItemTileDatas;
  bv::Vec3 posSlotBG{};
  int indexMoveBoardStart = -1;
  std::vector<ItemTileSlot*> listItemSlots;
  std::vector<ItemTileSlot*> listCheckUndo_ItemTileSlots;
  std::vector<ItemTile*> listShuffle_ItemTiles;
  std::vector<ItemTile*> listSuggest_ItemTiles;
  std::map<Config::ITEM_TYPE, std::vector<ItemTile*>> dicItemTiles;
  std::map<Config::ITEM_TYPE, std::vector<ItemTile*>> dicItemTiles_ALL;
  std::vector<ItemTile*> listItemTile_Tutorials;
  bv::Object* handGuild = nullptr;

  void remapReferences(const bv::CloneMap& map) override;

  // --- set-up
  void InitSlotPosition(bv::Vec3 pos);
  void InitListMoveType();
  void ReadDataTileMap();
  void GenerateItemData();
  void FloorGenerateItemTileDatas();
  void ShowSlotBG();

  // --- slot bar and matching
  void AddItemSlot(ItemTile* itemTile);
  int FindIndexAddItemTileSlot(const ItemTile* itemTile) const;
  void SetMoveItemSlot_Finished(ItemTile* itemTile);
  std::vector<ItemTileSlot*> FindMatch3_ItemTile_Slots(const ItemTile* itemTile) const;
  int CountItemTileSlot_Have_ItemData(const ItemData* itemData) const;
  bool IsItemTileMoveToSlot() const;
  bool CheckGameOver() const;
  bool CheckGameFinished() const;
  void SetGameWin();
  void SetGameOver();
  void SetListItemSlot_ResetPosition_Now();
  void SetListItemSlot_ResetPosition();
  // A tap met a full bar: it flashes and a soft sound plays (at most once per flash).
  void SetSlotBar_Full();

  // --- assists
  bool CheckUndoAvaiable() const;
  void SetUndo();
  void SetUndoAll();
  void SetShuffle();
  bool CheckSuggestAvaiable();
  void SetSuggest();
  void Split_ListSuggest_ItemTiles();
  std::vector<ItemTile*> AI_Suggest();
  void Revive();

  // --- first tutorial
  void ShowTut1_HandGuild();
  void SetNextTut1(ItemTile* itemTile);

  // Tiles still on the board, floor 0 first, in each floor's child order.
  std::vector<ItemTile*> TilesOnBoard() const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bv::Routine PlaySound_MoveBoardStart(int floor);
  bv::Routine SetStartLevelGaME(double delay);
  bv::Routine ResetPositionAfter(double delay);
  bv::Routine CheckGameWin();
  bv::Routine CheckGameLose();
  void ResetPositions();
  void SetSlotBarLayer(const char* layer);
  void ReturnToBoard(ItemTileSlot* slot, bool now);
  std::vector<ItemTile*> FindSuggestion();
  bv::Routine SuggestRoutine(std::vector<ItemTile*> tiles);
  bv::Routine ReviveRoutine();
  // Kinds in the order the suggestion's walk first met them (all tiles / touchable ones).
  std::vector<Config::ITEM_TYPE> kindOrder_, kindOrderTouchable_;
  int FloorCount() const { return static_cast<int>(listFloors.size()); }

  void CelebrateTriple(const std::vector<ItemTileSlot*>& triple);
  TripleCombo combo_;
  double fullFlashAt_ = -1;

  // The loss check of the latest arrival; an earlier one must not cut its second short.
  bv::RoutineHandle loseCheck_{};
};

}  // namespace brightvale
