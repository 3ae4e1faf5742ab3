#pragma once
// A horizontal value control from 0 to 1: a press or drag on it sets the value from where
// the pointer is across its rect, step() nudges it (keys). The fill image's amount and
// the handle's position follow the value; onValueChanged fires on every change the
// player makes (not on setValueWithoutNotify).

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_ref.h"

namespace bv::ui {

class Slider : public Selectable {
 public:
  Slider() = default;
  Slider(const Slider& o);
  std::unique_ptr<Component> clone() const override { return std::make_unique<Slider>(*this); }

  float value() const { return value_; }
  void setValue(float v) { set(v, true); }
  void setValueWithoutNotify(float v) { set(v, false); }
  void step(float delta) { set(value_ + delta, true); }

  void setFill(Image* fill);
  void setHandle(Object* handle);

  Event<float> onValueChanged;

  void OnPointerDown(const PointerInfo& info) override;
  void OnDrag(const PointerInfo& info) override;
  void OnBeginDrag(const PointerInfo& info) override;
  void OnEndDrag(const PointerInfo& info) override;
  void remapReferences(const CloneMap& map) override;

 private:
  void set(float v, bool notify);
  void fromPointer(const PointerInfo& info);
  void show();

  float value_ = 1.0f;
  Ref<Image> fill_;
  Object* handle_ = nullptr;
};

}  // namespace bv::ui
