#pragma once
// A control that fires onClick when a press is released over it, if it is interactable
// and the press was not handed to a scroll view as a drag.

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace bv::ui {

class Button : public Selectable {
 public:
  Button() = default;
  Button(const Button&) = default;
  std::unique_ptr<Component> clone() const override { return std::make_unique<Button>(*this); }

  // Handlers are copied with the button when a template is instantiated.
  Event<> onClick;

  // Fires onClick as a tap would (ignored when not interactable).
  void press();

  void OnPointerClick(const PointerInfo& info) override;
};

}  // namespace bv::ui
