#include "engine/ui/toggle.h"

#include <algorithm>

namespace bv::ui {

Toggle::Toggle(const Toggle& o)
    : Selectable(o),
      onValueChanged(o.onValueChanged),
      isOn_(o.isOn_),
      checkmark_(o.checkmark_),
      group_(o.group_) {}

void Toggle::setCheckmark(Graphic* g) {
  checkmark_.set(g);
  showCheckmark();
}

void Toggle::setGroup(ToggleGroup* g) {
  if (group_.get() == g) return;
  const bool live = object().world() && isActiveAndEnabled();
  if (live && group_.get()) group_->remove(*this);
  group_.set(g);
  if (live && g) g->add(*this);
}

void Toggle::remapReferences(const CloneMap& map) {
  Selectable::remapReferences(map);
  checkmark_.remap(map);
  group_.remap(map);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) g->add(*this);
  showCheckmark();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group_.get()) g->remove(*this);
}

void Toggle::showCheckmark() {
  if (Graphic* g = checkmark_.get()) g->setEnabled(isOn_);
}

void Toggle::set(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  showCheckmark();
  if (on)
    if (ToggleGroup* g = group_.get()) g->turnedOn(*this);
  if (notify) onValueChanged.invoke(on);
}

void Toggle::OnPointerClick(const PointerInfo&) {
  if (pressHandedOff() || !isActiveAndEnabled() || !isInteractable()) return;
  ToggleGroup* g = group_.get();
  if (isOn_ && g && !g->allowSwitchOff()) return;
  setIsOn(!isOn_);
}

void ToggleGroup::add(Toggle& t) {
  for (auto& r : toggles_)
    if (r.get() == &t) return;
  std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r.get(); });
  toggles_.emplace_back(&t);
  // A second toggle that joins switched on loses to the one already on.
  if (t.isOn())
    for (auto& r : toggles_)
      if (r.get() != &t && r->isOn()) {
        t.setIsOnWithoutNotify(false);
        break;
      }
}

void ToggleGroup::remove(Toggle& t) {
  std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r.get() || r.get() == &t; });
}

void ToggleGroup::turnedOn(Toggle& t) {
  const auto now = toggles_;
  for (auto& r : now)
    if (Toggle* o = r.get(); o && o != &t && o->isOn()) o->setIsOn(false);
}

bool ToggleGroup::anyTogglesOn() const { return activeToggle() != nullptr; }

Toggle* ToggleGroup::activeToggle() const {
  for (auto& r : toggles_)
    if (Toggle* t = r.get(); t && t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::setAllTogglesOff() {
  const auto now = toggles_;
  for (auto& r : now)
    if (Toggle* t = r.get()) t->setIsOn(false);
}

}  // namespace bv::ui
