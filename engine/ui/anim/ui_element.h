#pragma once
// The UI pack's component base: an element that remembers how it was laid out when it
// was created (position, rotation, scale, opacity) so animations can run relative to that
// and put each property back afterwards.
//
// Properties, as the animator reads and writes them:
//   position  the RectTransform's anchored position with the Transform's depth (the local
//             position for an element without a RectTransform);
//   rotation  local degrees about the depth axis;  scale  local scale;
//   opacity   the alpha of the element's CanvasGroup, 1 without one (one is added on the
//             first write of another value, so a fade never touches sibling elements).
//
// UIComponentBase<T> is for plain components (an animated view), UISelectableComponentBase<T>
// for controls: it is an engine Button, so it takes the pointer, shows the pressed and
// disabled looks and owns the interactable flag. Both record the start values in Awake;
// updateStartValues() records them again (after a layout moved the element on purpose).
//
// animationKey(type) is a per-element, per-kind tween key: the animator tags every tween
// it makes with it, so "stop the running show animations of this element" is one kill.

#include <memory>

#include "engine/core/component.h"
#include "engine/ui/anim/ui_animation.h"
#include "engine/ui/button.h"

namespace bv::ui {
class RectTransform;
}

namespace bv::ui::anim {

struct StartValues {
  Vec3 position{};
  float rotation = 0;
  Vec3 scale = Vec3::one();
  float alpha = 1;
};

class UIElement {
 public:
  virtual ~UIElement() = default;

  virtual Object& elementObject() const = 0;
  virtual std::weak_ptr<const void> elementToken() const = 0;

  const StartValues& startValues() const { return start_; }
  void updateStartValues();

  Vec3 position() const;
  void setPosition(Vec3 p);
  float rotation() const;
  void setRotation(float degrees);
  Vec3 scale() const;
  void setScale(Vec3 s);
  float alpha() const;
  void setAlpha(float a);

  void resetPosition() { setPosition(start_.position); }
  void resetRotation() { setRotation(start_.rotation); }
  void resetScale() { setScale(start_.scale); }
  void resetAlpha() { setAlpha(start_.alpha); }
  void resetToStartValues();

  const void* animationKey(AnimationType type) const { return &keys_[static_cast<int>(type)]; }

 protected:
  UIElement() = default;
  UIElement(const UIElement& o) : start_(o.start_) {}
  UIElement& operator=(const UIElement&) = delete;

 private:
  RectTransform* rect() const;

  StartValues start_;
  // Only their addresses matter: unique per element and kind while the element lives.
  char keys_[kAnimationTypeCount]{};
};

// Mixes the element into a component type; Derived is the concrete component (CRTP, for
// copying when a template is instantiated).
template <class Base, class Derived>
class UIElementComponent : public Base, public UIElement {
 public:
  Object& elementObject() const override { return Base::object(); }
  std::weak_ptr<const void> elementToken() const override { return Base::lifeToken(); }

  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }

 protected:
  UIElementComponent() = default;
  UIElementComponent(const UIElementComponent&) = default;

  void Awake() override {
    Base::Awake();
    updateStartValues();
  }
};

template <class Derived>
using UIComponentBase = UIElementComponent<Component, Derived>;

template <class Derived>
using UISelectableComponentBase = UIElementComponent<Button, Derived>;

}  // namespace bv::ui::anim
