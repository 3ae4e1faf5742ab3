#pragma once
// Base of the controls (Button, Toggle): interactable state combined with the canvas
// groups above, a target graphic that shows the state (normal / highlighted / pressed /
// disabled) by colour tint, sprite swap or both, and the press bookkeeping.
//
// A press that turns into a drag inside a scroll view is handed to the scroll view: the
// control lets go of its pressed look and will not click on release. The drag events
// keep arriving here (the pointer router gives a press to one handler) and are passed on.
//
// Tints fade over colors.fadeDuration on the unscaled clock (the UI runs while paused).

#include <string>

#include "engine/core/component.h"
#include "engine/input/pointer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_ref.h"

namespace bv::ui {

class ScrollRect;

enum class Transition { None, ColorTint, SpriteSwap, TintAndSwap };

struct ColorBlock {
  Color normal{1, 1, 1, 1};
  Color highlighted{0.96f, 0.96f, 0.96f, 1};
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

// Sprite resource paths per state ("" keeps the image's own sprite).
struct SpriteState {
  std::string highlighted, pressed, disabled;
};

class Selectable : public Component, public PointerHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  // The flag, the component being active and every canvas group above allowing it.
  bool isInteractable() const;

  Graphic* targetGraphic() const { return target_.get(); }
  void setTargetGraphic(Graphic* g);
  Transition transition() const { return transition_; }
  void setTransition(Transition t) { transition_ = t; }
  const ColorBlock& colors() const { return colors_; }
  void setColors(const ColorBlock& c) { colors_ = c; }
  const SpriteState& spriteState() const { return sprites_; }
  void setSpriteState(SpriteState s) { sprites_ = std::move(s); }

  State currentState() const { return state_; }
  bool isPressed() const { return pressed_ && hovered_ && !handedOff_; }

  std::weak_ptr<const void> handlerToken() const override { return lifeToken(); }
  void OnPointerDown(const PointerInfo& info) override;
  void OnPointerUp(const PointerInfo& info) override;
  void OnPointerEnter(const PointerInfo& info) override;
  void OnPointerExit(const PointerInfo& info) override;
  void OnBeginDrag(const PointerInfo& info) override;
  void OnDrag(const PointerInfo& info) override;
  // A wheel over a control in a list scrolls the list.
  void OnScroll(const PointerInfo& info) override;
  void OnEndDrag(const PointerInfo& info) override;

  void remapReferences(const CloneMap& map) override { target_.remap(map); }

 protected:
  Selectable() = default;
  Selectable(const Selectable& o);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // True when the current press was handed to a scroll view (no click may follow).
  bool pressHandedOff() const { return handedOff_; }

 private:
  State evaluate() const;
  void applyState(bool instant);

  bool interactable_ = true;
  Ref<Graphic> target_;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  SpriteState sprites_;

  bool pressed_ = false;
  bool hovered_ = false;
  bool handedOff_ = false;
  Ref<ScrollRect> dragTarget_;
  State state_ = State::Normal;
  bool stateShown_ = false;
  Color fadeFrom_{}, fadeTo_{};
  double fadeElapsed_ = 0;
  bool fading_ = false;
};

}  // namespace bv::ui
