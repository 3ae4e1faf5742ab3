#include "game/board/item_tile.h"

#include <string>

#include "engine/base/log.h"
#include "engine/base/trace.h"
#include "engine/core/tweens.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "game/board/board_player.h"
#include "game/board/game_level_manager.h"
#include "game/board/item_tile_check_collision.h"
#include "game/sound/sound_manager.h"
#include "game/ui/feedback_effects.h"

namespace brightvale {

using bv::Ease;
using bv::Vec3;
using State = Config::ITEMTILE_STATE;

namespace {
// The cover detection object sits just behind its tile.
constexpr Vec3 kCheckCollisionLocal{0, 0, 0.5f};
}  // namespace

void ItemTile::remapReferences(const bv::CloneMap& m) {
  bg = m.remap(bg);
  icon = m.remap(icon);
  shadow = m.remap(shadow);
  outline = m.remap(outline);
  focus = m.remap(focus);
  objGroup = m.remap(objGroup);
  itemTileCheckCollision = m.remap(itemTileCheckCollision);
  touchCollider2D = m.remap(touchCollider2D);
}

void ItemTile::Awake() {
  input_ = &world().system<bv::InputSystem>();
  if (!touchCollider2D) touchCollider2D = object().getComponent<bv::Area2D>();
  if (touchCollider2D) touchCollider2D->setEnabled(true);
  itemTileState = State::START;
  if (itemTileCheckCollision) itemTileCheckCollision->object().setActive(false);
}

bv::Vec3 ItemTile::RestingPosition() const {
  return {TILE_SIZE * static_cast<float>(posTile.x), TILE_SIZE * static_cast<float>(posTile.y), pZ};
}

void ItemTile::SetDrawShift(bv::Vec2 shift) {
  drawShift_ = shift;
  if (objGroup) objGroup->transform().setLocalPosition(DrawShift3());
  if (touchCollider2D) {
    bv::AreaShape s = touchCollider2D->shape();
    s.offset = shift;
    touchCollider2D->setShape(s);
  }
}

bv::Vec3 ItemTile::DrawnPosition() const {
  return objGroup ? objGroup->transform().position() : transform().position();
}

void ItemTile::InitTile(int indexShow, int indexOnMap_, int floorIndex_, Vector2Int posTile_,
                        const ItemData* itemData_) {
  indexShowTile = indexShow;
  indexOnMap = indexOnMap_;
  floorIndex = floorIndex_;
  posTile = posTile_;
  itemData = itemData_;
  pZ = 800.0f - static_cast<float>(indexOnMap);
  LoadIcon();
  transform().setLocalPosition({TILE_SIZE * posTile.x, TILE_SIZE * posTile.y, 50.0f - 5.0f * floorIndex});
  SetOrder_Floor();
  SetLayer_Floor();
  ShowTile();
}

void ItemTile::LoadIcon() {
  if (!icon || !itemData || !object().world()) return;
  const std::string path = "Sprite/" + std::string(Config::Name(Config::currTheme)) + "/" +
                           std::to_string(static_cast<int>(itemData->itemType));
  icon->setSprite(world().system<bv::RenderSystem>().sprite(path));
}

void ItemTile::SetItemTileTut() {
  isTileTutorial = true;
  for (auto* r : {bg, icon, shadow, outline})
    if (r) r->setSortingLayer("Tut");
}

void ItemTile::ShowTile() {
  itemTileState = State::START_TO_FLOOR;
  const Vec3 rest = RestingPosition();
  Vec3 start = rest;
  const auto side = floorIndex < static_cast<int>(Config::listStartMoveType.size())
                        ? Config::listStartMoveType[static_cast<size_t>(floorIndex)]
                        : Config::START_MOVE_TYPE::TOP;
  switch (side) {
    case Config::START_MOVE_TYPE::TOP:
      start.y += 20;
      break;
    case Config::START_MOVE_TYPE::BOTTOM:
      start.y -= 20;
      break;
    case Config::START_MOVE_TYPE::LEFT:
      start.x -= 12;
      break;
    case Config::START_MOVE_TYPE::RIGHT:
      start.x += 12;
      break;
  }
  transform().setLocalPosition(start);
  bv::tw::moveLocal(object(), rest, 1.0).setEase(Ease::InBack).setDelay(0.04 * floorIndex).onComplete([this] {
    itemTileState = State::FLOOR;
    if (itemTileCheckCollision) itemTileCheckCollision->object().setActive(true);
  });
}

// --- layers -----------------------------------------------------------------------

void ItemTile::SetLayerName(const char* floorLayer, const char* tutLayer) {
  const std::string name = isTileTutorial ? std::string(tutLayer) : std::string(floorLayer);
  for (auto* r : {bg, icon, shadow, outline})
    if (r) r->setSortingLayer(name);
  if (itemTileCheckCollision) itemTileCheckCollision->transform().setLocalPosition(kCheckCollisionLocal);
}

void ItemTile::SetLayer_Floor() {
  const std::string floor = "Floor" + std::to_string(floorIndex + 1);
  SetLayerName(floor.c_str(), "Tut");
  isMouseDown = false;
}

void ItemTile::SetLayer_Hover() { SetLayerName("Hover", "TutHover"); }
void ItemTile::SetLayer_Move() { SetLayerName("Move", "TutMove"); }

void ItemTile::SetOrder_Floor() {
  const int order = posTile.x - 20 * posTile.y + 400;
  for (auto* r : {bg, icon, shadow, outline})
    if (r) r->setSortingOrder(order);
}

void ItemTile::SetOrderLayer_Move(int indexSlot) {
  for (auto* r : {bg, icon, shadow, outline})
    if (r) r->setSortingOrder(10 * indexSlot);
}

bool ItemTile::OnHoverLayer() const {
  if (!bg) return false;
  return bg->sortingLayerName() == (isTileTutorial ? "TutHover" : "Hover");
}

void ItemTile::ScaleGroup(float to) {
  if (objGroup) bv::tw::scale(*objGroup, to, 0.1).setEase(Ease::Linear);
}

// --- touch availability and the covered look --------------------------------------

bool ItemTile::GetTouch_Avaiable() const { return touchCollider2D && touchCollider2D->enabled(); }

void ItemTile::SetTouch_Avaiable(bool b) {
  if (touchCollider2D) touchCollider2D->setEnabled(b);
  if (itemTileCheckCollision) itemTileCheckCollision->transform().setLocalPosition(kCheckCollisionLocal);
}

void ItemTile::SetShadow_Avaiable(bool b) {
  if (shadow) shadow->object().setActive(b);
}

// --- touches ----------------------------------------------------------------------

bool ItemTile::TouchBlockedByTutorial() const {
  if (Config::CheckTutorial_1() && !isTileTutorial) return true;
  return (Config::CheckTutorial_2() && Config::isShowTut2) ||
         (Config::CheckTutorial_3() && Config::isShowTut3) ||
         (Config::CheckTutorial_4() && Config::isShowTut4);
}

void ItemTile::OnTapEnter(const bv::PointerInfo&) {
  if (Config::gameState != Config::GAME_STATE::PLAYING || itemTileState != State::FLOOR) return;
  if (TouchBlockedByTutorial()) return;
  if (input_->touchCount() < 1) return;
  SetLayer_Hover();
  ScaleGroup(1.1f);
}

void ItemTile::OnTapExit(const bv::PointerInfo&) {
  if (!OnHoverLayer()) return;
  SetLayer_Floor();
  ScaleGroup(1.0f);
}

void ItemTile::OnTapDown(const bv::PointerInfo&) { isMouseDown = true; }

void ItemTile::OnTapUp(const bv::PointerInfo&) {
  if (isMouseDown) {
    isMouseDown = false;
    SetTouchItemTile();
  }
  if (OnHoverLayer()) {
    SetLayer_Floor();
    ScaleGroup(1.0f);
  }
}

void ItemTile::OnTapClick(const bv::PointerInfo&) { SetTouchItemTile(); }

bool ItemTile::IsFree() const { return itemTileState == State::FLOOR && GetTouch_Avaiable(); }

void ItemTile::ApplyLook() {
  const bool free = IsFree();
  if (outline) outline->object().setActive(Config::isFreeTileHighlight && free);
  if (focus) focus->object().setActive(isFocused && free);
  if (shadow && strongShadow_ != Config::isHighContrast) {
    strongShadow_ = Config::isHighContrast;
    shadow->setSprite(
        world().system<bv::RenderSystem>().sprite(strongShadow_ ? "Tile/shadow_strong" : "Tile/shadow"));
  }
}

void ItemTile::Update() {
  ApplyLook();
  const bool down = input_->touchCount() > 0;
  if (down) {
    isCheckTouchCount = true;
  } else if (isCheckTouchCount) {
    isCheckTouchCount = false;
    if (OnHoverLayer()) {
      SetLayer_Floor();
      ScaleGroup(1.0f);
    }
  }
}

void ItemTile::SetTouch_Refused() {
  const double now = world().clock().time();
  if (refusedAt_ == now) return;
  refusedAt_ = now;
  if (objGroup) fx::Shake(*objGroup);
  PlaySound(&SoundManager::PlaySound_Refused);
}

void ItemTile::SetTouchItemTile() {
  if (Config::gameState != Config::GAME_STATE::PLAYING || itemTileState != State::FLOOR) return;
  GameLevelManager* board = GameLevelManager::instance;
  if (!board) return;
  if (Config::CheckTutorial_1()) {
    if (!isTileTutorial) {
      SetTouch_Refused();
      return;
    }
    board->SetNextTut1(this);
  } else if (isTileTutorial) {
    board->SetNextTut1(this);
  }
  if ((Config::CheckTutorial_2() && Config::isShowTut2) ||
      (Config::CheckTutorial_3() && Config::isShowTut3) ||
      (Config::CheckTutorial_4() && Config::isShowTut4)) {
    SetTouch_Refused();
    return;
  }
  if (!board->IsItemTileMoveToSlot()) {
    bv::log::info("Chua the chuyen xuong slot");
    board->SetSlotBar_Full();
    return;
  }
  if (BoardPlayer::instance) BoardPlayer::instance->HideTut_HandGuide();
  bv::trace::emit("tile_tapped", {{"tile", indexOnMap},
                                  {"floor", floorIndex},
                                  {"kind", itemData ? static_cast<int>(itemData->itemType) : 0}});
  PlaySound(&SoundManager::PlaySound_BlockClick);
  SetItemTileSuggest();
}

void ItemTile::SetItemTileSuggest() {
  if (itemTileCheckCollision) itemTileCheckCollision->object().setActive(false);
  SetLayer_Move();
  SetTouch_Avaiable(false);
  SetShadow_Avaiable(false);
  itemTileState = State::MOVE_TO_SLOT;
  if (GameLevelManager::instance) GameLevelManager::instance->AddItemSlot(this);
}

// --- animations -------------------------------------------------------------------

float ItemTile::RandomTilt() { return world().random().range(10.0f, 15.0f); }

void ItemTile::SetMoveToSlot(int indexSlot) {
  bv::tw::kill(object());
  SetOrderLayer_Move(indexSlot);
  SetLayer_Move();
  moveToSlot_Sequence.kill();
  const float tilt = RandomTilt();
  auto seq = bv::tw::sequence(object());
  if (objGroup) {
    seq.Insert(0, bv::tw::scale(*objGroup, 1.1f, 0.1).setEase(Ease::OutQuad))
        .Insert(0, bv::tw::rotate(*objGroup, tilt, 0.1))
        .Insert(0.1, bv::tw::scale(*objGroup, 1.0f, 0.2).setEase(Ease::InQuad))
        .Insert(0.1, bv::tw::rotate(*objGroup, 0, 0.2).setEase(Ease::InQuad))
        // The picture leaves from where it was drawn, not from the tile's resting place.
        .Insert(0, bv::tw::moveLocal(*objGroup, {0, 0, 0}, 0.3).setEase(Ease::OutQuad));
  }
  seq.InsertCallback(0.1, [] { PlaySound(&SoundManager::PlaySound_Wind); })
      .Insert(0, bv::tw::moveLocal(object(), {0, 0, 0}, 0.3).setEase(Ease::OutQuad))
      .onComplete([this] {
        itemTileState = State::SLOT;
        PlaySound(&SoundManager::PlaySound_BlockMoveFinish);
        if (GameLevelManager::instance) GameLevelManager::instance->SetMoveItemSlot_Finished(this);
      });
  moveToSlot_Sequence = seq;
}

void ItemTile::SetItemTile_Match3(std::function<void()> callback) {
  const float tilt = RandomTilt();
  auto seq = bv::tw::sequence(object());
  if (objGroup) {
    seq.Insert(0, bv::tw::scale(*objGroup, 1.1f, 0.1).setEase(Ease::OutQuad))
        .Insert(0, bv::tw::rotate(*objGroup, tilt, 0.1))
        .Insert(0.1, bv::tw::scale(*objGroup, 0.0f, 0.2).setEase(Ease::InQuad))
        .Insert(0.1, bv::tw::rotate(*objGroup, 0, 0.2).setEase(Ease::InQuad));
  } else {
    seq.AppendInterval(0.3);
  }
  seq.onComplete([cb = std::move(callback)] {
    if (cb) cb();
  });
  match_Sequence = seq;
}

void ItemTile::SetItemTile_Undo() {
  bv::tw::kill(object());
  // The move into the bar may still be running; its arrival must not count.
  moveToSlot_Sequence.kill();
  SetOrderLayer_Move(0);
  SetLayer_Move();
  const float tilt = RandomTilt();
  auto seq = bv::tw::sequence(object());
  if (objGroup) {
    seq.Insert(0, bv::tw::scale(*objGroup, 1.1f, 0.05).setEase(Ease::OutQuad))
        .Insert(0, bv::tw::rotate(*objGroup, tilt, 0.05))
        .Insert(0.05, bv::tw::scale(*objGroup, 1.0f, 0.1).setEase(Ease::InQuad))
        .Insert(0.05, bv::tw::rotate(*objGroup, 0, 0.1).setEase(Ease::InQuad))
        .Insert(0, bv::tw::moveLocal(*objGroup, DrawShift3(), 0.2).setEase(Ease::OutQuad));
  }
  seq.Insert(0, bv::tw::moveLocal(object(), RestingPosition(), 0.2).setEase(Ease::OutQuad))
      .onComplete([this] {
        itemTileState = State::FLOOR;
        SetItemTile_Undo_Finished();
      });
  moveUndo_Sequence = seq;
}

void ItemTile::SetItemTile_Undo_Now() {
  bv::tw::kill(object());
  moveToSlot_Sequence.kill();
  moveUndo_Sequence.kill();
  if (objGroup) {
    bv::tw::kill(*objGroup);
    objGroup->transform().setLocalScale(bv::Vec3::one());
    objGroup->transform().setLocalRotation(0);
    objGroup->transform().setLocalPosition(DrawShift3());
  }
  transform().setLocalPosition(RestingPosition());
  itemTileState = State::FLOOR;
  SetItemTile_Undo_Finished();
}

void ItemTile::SetItemTile_Undo_Finished() {
  SetTouch_Avaiable(true);
  SetOrder_Floor();
  SetLayer_Floor();
  if (itemTileCheckCollision) {
    itemTileCheckCollision->transform().setLocalPosition(kCheckCollisionLocal);
    itemTileCheckCollision->object().setActive(true);
  }
}

void ItemTile::SetItemTile_Shuffle(const ItemData* newItemData) {
  itemData = newItemData;
  const float tilt = RandomTilt();
  auto seq = bv::tw::sequence(object());
  if (objGroup) {
    seq.Insert(0, bv::tw::scale(*objGroup, 0.0f, 0.1).setEase(Ease::OutQuad))
        .Insert(0, bv::tw::rotate(*objGroup, tilt, 0.1))
        .InsertCallback(0.1, [this] { LoadIcon(); })
        .Insert(0.1, bv::tw::scale(*objGroup, 1.0f, 0.2).setEase(Ease::InQuad))
        .Insert(0.1, bv::tw::rotate(*objGroup, 0, 0.2).setEase(Ease::InQuad));
  } else {
    seq.InsertCallback(0.1, [this] { LoadIcon(); });
  }
  seq.onComplete([this] { SetLayer_Floor(); });
  moveShuffle_Sequence = seq;
}

}  // namespace brightvale
