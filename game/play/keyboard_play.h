#pragma once
// Playing the board from the keyboard: the arrows move a focus between the free tiles
// (the nearest one in the arrow's direction; the first press shows it on the free tile
// nearest the board's middle), Space or Enter takes the focused tile as a tap would, U /
// H / S press undo, hint and shuffle and P pauses, each through its button's own click.
// Keys are taken only while play runs (PLAYING); in a popup they go to the buttons'
// focus instead. Tab hands the keys to the buttons' focus (the help buttons), an arrow
// takes them back to the board; Space and Enter press a focused button first. The focus only ever rests on a
// free tile: when its tile leaves or is covered it moves to the free tile nearest where it was, before
// anything is drawn.

#include "engine/core/component.h"
#include "engine/input/key_input.h"

namespace brightvale {

class GamePlayManager;
class ItemTile;

class KeyboardPlay : public bv::Behaviour<KeyboardPlay> {
 public:
  static constexpr int kPriority = 10;  // above the buttons' focus and the shortcuts

  GamePlayManager* play = nullptr;  // set by the scene; null: the scene's controller

  // The focused tile, or null.
  ItemTile* Focused() const;

 protected:
  void Start() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  bool OnKey(const bv::KeyEvent& e);
  bool Move(bv::Vec2 dir);
  void SetFocus(ItemTile* tile);
  int handler_ = 0;
  ItemTile* focused_ = nullptr;
  std::weak_ptr<const void> focusToken_;
  bv::Vec2 lastAt_{};
};

}  // namespace brightvale
