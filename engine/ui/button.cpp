#include "engine/ui/button.h"

namespace bv::ui {

void Button::press() {
  if (!isActiveAndEnabled() || !isInteractable()) return;
  onClick.invoke();
}

void Button::OnPointerClick(const PointerInfo&) {
  if (pressHandedOff()) return;
  press();
}

}  // namespace bv::ui
