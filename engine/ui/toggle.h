#pragma once
// An on/off control: a click flips isOn (or, in a group that forbids switching off,
// only turns it on), shows the checkmark graphic while on and fires onValueChanged.

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace bv::ui {

class ToggleGroup;

class Toggle : public Selectable {
 public:
  Toggle() = default;
  Toggle(const Toggle& o);
  std::unique_ptr<Component> clone() const override { return std::make_unique<Toggle>(*this); }

  bool isOn() const { return isOn_; }
  void setIsOn(bool on) { set(on, true); }
  void setIsOnWithoutNotify(bool on) { set(on, false); }

  Graphic* checkmark() const { return checkmark_.get(); }
  void setCheckmark(Graphic* g);
  ToggleGroup* group() const { return group_.get(); }
  void setGroup(ToggleGroup* g);

  Event<bool> onValueChanged;

  void OnPointerClick(const PointerInfo& info) override;
  void remapReferences(const CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void set(bool on, bool notify);
  void showCheckmark();

  bool isOn_ = false;
  Ref<Graphic> checkmark_;
  Ref<ToggleGroup> group_;
};

// Keeps at most one of its toggles on; with allowSwitchOff false, exactly one once any is.
class ToggleGroup : public Behaviour<ToggleGroup> {
 public:
  ToggleGroup() = default;
  // Members register themselves when enabled, so a copy starts empty.
  ToggleGroup(const ToggleGroup& o) : Behaviour(o), allowSwitchOff_(o.allowSwitchOff_) {}

  bool allowSwitchOff() const { return allowSwitchOff_; }
  void setAllowSwitchOff(bool on) { allowSwitchOff_ = on; }
  bool anyTogglesOn() const;
  Toggle* activeToggle() const;
  void setAllTogglesOff();
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

 private:
  friend class Toggle;
  void add(Toggle& t);
  void remove(Toggle& t);
  void turnedOn(Toggle& t);

  bool allowSwitchOff_ = false;
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace bv::ui
