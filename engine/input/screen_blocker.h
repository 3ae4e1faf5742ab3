#pragma once
// A full-screen touch blocker: while active and enabled, every pointer lands on it and
// nothing below (other UI, the world) sees it. Popups show one while they animate.

#include "engine/core/component.h"
#include "engine/input/pointer.h"

namespace bv {

class ScreenBlocker : public Behaviour<ScreenBlocker>, public PointerRaycaster, public PointerHandler {
 public:
  explicit ScreenBlocker(int priority = 1000) : priority_(priority) {}
  ScreenBlocker(const ScreenBlocker& o)
      : Behaviour(o), PointerRaycaster(), PointerHandler(), priority_(o.priority_) {}

  int raycastPriority() const override { return priority_; }
  PointerHandler* raycast(Vec2, Vec2) override { return this; }
  std::weak_ptr<const void> handlerToken() const override { return lifeToken(); }
  int blockedPresses() const { return blocked_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(const PointerInfo&) override { ++blocked_; }

 private:
  int priority_;
  int blocked_ = 0;
};

}  // namespace bv
