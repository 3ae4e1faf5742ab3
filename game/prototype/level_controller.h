#pragma once
// LevelController: the prototype board of one level, on the level's root.
//
// Set-up (Awake): the bag is every template repeated its amount of times, shuffled with
// the shared generator (Fisher-Yates from the front); walking the floors bottom first and
// each floor's placeholders depth-first, each placeholder is replaced by the next bag
// entry at its place. First frame: floors slide in (even ones from the right, odd ones
// from the left), the undo button is wired, and 0.5 s later the board decides who is
// tappable, so taps during the slide do nothing.
//
// Rules: a tile is covered when a tile of the floor directly above lies within 75 of its
// start position on both axes. A tap puts the tile in the first empty of 7 slots (a full
// bar takes nothing: there is no lose state). Three of a type in the bar vanish 0.3 s
// later and the rest close up in order. Undo takes back the last placed tile once, while
// it is still in its slot. An empty board is a win, reported once.

#include <array>
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "game/prototype/prototype_layout.h"

namespace brightvale::prototype {

class Tile;
class WorldButton;

class LevelController : public bv::Behaviour<LevelController> {
 public:
  std::vector<bv::Object*> floors;  // bottom floor first
  std::array<Tile*, kBarSlots> tilesInBar{};
  std::vector<int> TypeInBar;  // types in order of first arrival in the bar; never shrinks
  bv::Object* bar = nullptr;
  std::vector<std::shared_ptr<const bv::Object>> TypeOfLevel;   // one template per type
  std::vector<int> TileAmount;                                  // same order
  std::vector<std::shared_ptr<const bv::Object>> TilesOfLevel;  // the shuffled bag
  WorldButton* undoBtn = nullptr;
  bv::Vec3 UndoPos{};
  int undoIndex = -1;
  bv::Object* oldParent = nullptr;

  void CheckClicked();
  void PutTileToBar(Tile& tile);
  bool CheckMatchTile();
  void Undo();

  // Board tiles still on their floors (tests and the scripted player read them).
  std::vector<Tile*> TilesOnBoard() const;

  LevelController() = default;
  LevelController(const LevelController& o);
  void remapReferences(const bv::CloneMap& map) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  bv::Routine Opening();
  bv::Routine Vanish(std::array<Tile*, 3> tiles);
  void SetBarPositions();
  int FloorIndexOf(const bv::Object* floor) const;

  Tile* undoTile_ = nullptr;  // the tile undoIndex refers to
  bool won_ = false;
};

}  // namespace brightvale::prototype
