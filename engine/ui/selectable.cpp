#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"

namespace bv::ui {

namespace {
Color scaled(Color c, float k) {
  return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), std::min(1.0f, c.a * k)};
}
}  // namespace

Selectable::Selectable(const Selectable& o)
    : Component(o),
      PointerHandler(),
      interactable_(o.interactable_),
      target_(o.target_),
      transition_(o.transition_),
      colors_(o.colors_),
      sprites_(o.sprites_) {}

void Selectable::setInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  applyState(false);
}

bool Selectable::isInteractable() const { return interactable_ && CanvasGroup::allowsInteraction(object()); }

void Selectable::setTargetGraphic(Graphic* g) {
  if (Graphic* old = target_.get()) old->setTint(Color::white());
  target_.set(g);
  stateShown_ = false;
  applyState(true);
}

void Selectable::Awake() {
  if (!target_.get()) target_.set(getComponent<Graphic>());
}

void Selectable::OnEnable() {
  stateShown_ = false;
  applyState(true);
}

void Selectable::OnDisable() {
  pressed_ = hovered_ = handedOff_ = false;
  fading_ = false;
  state_ = State::Normal;
  stateShown_ = false;
  if (Graphic* g = target_.get()) g->setTint(Color::white());
  if (auto* img = dynamic_cast<Image*>(target_.get())) img->setOverrideSprite(nullptr);
}

Selectable::State Selectable::evaluate() const {
  if (!isInteractable()) return State::Disabled;
  if (isPressed()) return State::Pressed;
  if (hovered_ && !handedOff_) return State::Highlighted;
  return State::Normal;
}

void Selectable::applyState(bool instant) {
  if (!object().world() || !isActiveAndEnabled()) return;
  const State s = evaluate();
  if (s == state_ && stateShown_) return;
  state_ = s;
  stateShown_ = true;
  Graphic* g = target_.get();
  if (!g) return;

  const bool tint = transition_ == Transition::ColorTint || transition_ == Transition::TintAndSwap;
  const bool swap = transition_ == Transition::SpriteSwap || transition_ == Transition::TintAndSwap;
  if (tint) {
    const Color c = s == State::Normal        ? colors_.normal
                    : s == State::Highlighted ? colors_.highlighted
                    : s == State::Pressed     ? colors_.pressed
                                              : colors_.disabled;
    fadeTo_ = scaled(c, colors_.colorMultiplier);
    if (instant || colors_.fadeDuration <= 0) {
      g->setTint(fadeTo_);
      fading_ = false;
    } else {
      fadeFrom_ = g->tint();
      fadeElapsed_ = 0;
      fading_ = true;
    }
  }
  if (swap) {
    if (auto* img = dynamic_cast<Image*>(g)) {
      const std::string& path = s == State::Highlighted ? sprites_.highlighted
                                : s == State::Pressed   ? sprites_.pressed
                                : s == State::Disabled  ? sprites_.disabled
                                                        : std::string{};
      img->setOverrideSprite(path.empty() ? nullptr : world().system<RenderSystem>().sprite(path));
    }
  }
}

void Selectable::Update() {
  // Canvas groups above may change at any time; they have no way to tell us.
  applyState(false);
  if (!fading_) return;
  Graphic* g = target_.get();
  if (!g) {
    fading_ = false;
    return;
  }
  fadeElapsed_ += world().clock().unscaledDeltaTime();
  const float t = static_cast<float>(std::min(1.0, fadeElapsed_ / colors_.fadeDuration));
  g->setTint(lerp(fadeFrom_, fadeTo_, t));
  if (t >= 1) fading_ = false;
}

void Selectable::OnPointerDown(const PointerInfo& info) {
  // A touch on a gliding list stops it, whatever inside the list it lands on.
  if (ScrollRect* sr = scrollRectAbove(object())) sr->OnPointerDown(info);
  pressed_ = true;
  hovered_ = true;
  handedOff_ = false;
  dragTarget_.set(nullptr);
  applyState(false);
}

void Selectable::OnPointerUp(const PointerInfo&) {
  pressed_ = false;
  applyState(false);
}

void Selectable::OnPointerEnter(const PointerInfo&) {
  hovered_ = true;
  applyState(false);
}

void Selectable::OnPointerExit(const PointerInfo&) {
  hovered_ = false;
  applyState(false);
}

void Selectable::OnBeginDrag(const PointerInfo& info) {
  ScrollRect* sr = scrollRectAbove(object());
  if (!sr) return;
  handedOff_ = true;
  dragTarget_.set(sr);
  applyState(false);
  sr->OnBeginDrag(info);
}

void Selectable::OnScroll(const PointerInfo& info) {
  if (ScrollRect* sr = scrollRectAbove(object())) sr->OnScroll(info);
}

void Selectable::OnDrag(const PointerInfo& info) {
  if (ScrollRect* sr = dragTarget_.get()) sr->OnDrag(info);
}

void Selectable::OnEndDrag(const PointerInfo& info) {
  if (ScrollRect* sr = dragTarget_.get()) sr->OnEndDrag(info);
  dragTarget_.set(nullptr);
}

}  // namespace bv::ui
