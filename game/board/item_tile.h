#pragma once
// One picture tile on the board: its floor, cell and kind, its fly-in, the cover rule
// (with ItemTileCheckCollision), touches, and its own animations into the bar, out in a
// triple, back by undo and through a picture change.

#include <functional>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/input/input_system.h"
#include "engine/physics/area2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "game/config/config.h"

namespace brightvale {

class ItemTileCheckCollision;

struct Vector2Int {
  int x = 0, y = 0;
  bool operator==(const Vector2Int&) const = default;
};

class ItemTile : public bv::Behaviour<ItemTile>, public bv::TapListener {
 public:
  static constexpr float TILE_SIZE = 1.2f;

  // Set in the template.
  bv::SpriteRenderer* bg = nullptr;
  bv::SpriteRenderer* icon = nullptr;
  bv::SpriteRenderer* shadow = nullptr;
  // Drawn over the tile: the free-tile outline option and the keyboard focus ring.
  bv::SpriteRenderer* outline = nullptr;
  bv::SpriteRenderer* focus = nullptr;
  bv::Object* objGroup = nullptr;
  ItemTileCheckCollision* itemTileCheckCollision = nullptr;

  int indexOnMap = 0;
  int indexShowTile = 0;
  int floorIndex = 0;
  Vector2Int posTile{};
  const ItemData* itemData = nullptr;
  float pZ = 0;
  bv::Area2D* touchCollider2D = nullptr;
  Config::ITEMTILE_STATE itemTileState = Config::ITEMTILE_STATE::START;
  bool isCheckTouchCount = false;
  bool isMouseDown = false;
  bv::Sequence moveToSlot_Sequence, match_Sequence, moveUndo_Sequence, moveShuffle_Sequence;
  bool isTileTutorial = false;
  // The keyboard focus rests on this tile (set by the play screen's keyboard play).
  bool isFocused = false;

  void remapReferences(const bv::CloneMap& map) override;

  void InitTile(int indexShow, int indexOnMap_, int floorIndex_, Vector2Int posTile_,
                const ItemData* itemData_);
  void SetItemTileTut();
  void ShowTile();
  void SetMoveToSlot(int indexSlot);
  void SetItemTile_Match3(std::function<void()> callback);
  void SetItemTile_Undo();
  void SetItemTile_Undo_Now();
  void SetItemTile_Undo_Finished();
  void SetItemTile_Shuffle(const ItemData* newItemData);
  void SetItemTileSuggest();
  void SetOrderLayer_Move(int indexSlot);
  void SetTouchItemTile();
  // A tap that cannot take the tile (covered, or held by a tutorial): a wobble and a soft sound.
  void SetTouch_Refused();

  bool GetTouch_Avaiable() const;
  void SetTouch_Avaiable(bool b);
  void SetShadow_Avaiable(bool b);

  void SetLayer_Floor();
  void SetLayer_Hover();
  void SetLayer_Move();
  void SetOrder_Floor();
  void LoadIcon();

  // Where the tile rests on its floor, local to the floor container.
  bv::Vec3 RestingPosition() const;
  // Resting on the board and not covered: what a tap, the outline and the focus accept.
  bool IsFree() const;

  // The picture and the tap area of a resting tile are drawn this far from its resting place
  // (lower floors step out from under the upper ones); the cover trigger stays in place.
  void SetDrawShift(bv::Vec2 shift);
  bv::Vec2 DrawShift() const { return drawShift_; }
  // Where the tile's picture is drawn, in the world.
  bv::Vec3 DrawnPosition() const;

 protected:
  void Awake() override;
  void Update() override;

  void OnTapEnter(const bv::PointerInfo&) override;
  void OnTapExit(const bv::PointerInfo&) override;
  void OnTapDown(const bv::PointerInfo&) override;
  void OnTapUp(const bv::PointerInfo&) override;
  void OnTapClick(const bv::PointerInfo&) override;

 private:
  void SetLayerName(const char* floorLayer, const char* tutLayer);
  bool OnHoverLayer() const;
  void ScaleGroup(float to);
  bool TouchBlockedByTutorial() const;
  float RandomTilt();
  // The outline, the focus ring and the covered look follow the options every frame.
  void ApplyLook();
  bool strongShadow_ = false;
  bv::InputSystem* input_ = nullptr;  // looked up once: Update asks it every frame
  bv::Vec2 drawShift_{};
  double refusedAt_ = -1;  // a release reaches the tile twice (up, then click): answer once
  bv::Vec3 DrawShift3() const { return {drawShift_.x, drawShift_.y, 0}; }
};

}  // namespace brightvale
