#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace bv::ui {

Slider::Slider(const Slider& o)
    : Selectable(o), onValueChanged(o.onValueChanged), value_(o.value_), fill_(o.fill_), handle_(o.handle_) {}

void Slider::setFill(Image* fill) {
  fill_.set(fill);
  show();
}

void Slider::setHandle(Object* handle) {
  handle_ = handle;
  show();
}

void Slider::remapReferences(const CloneMap& map) {
  Selectable::remapReferences(map);
  fill_.remap(map);
  handle_ = map.remap(handle_);
}

void Slider::set(float v, bool notify) {
  v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : value_;
  if (v == value_) return;
  value_ = v;
  show();
  if (notify) onValueChanged.invoke(v);
}

void Slider::show() {
  if (Image* f = fill_.get()) f->setFillAmount(value_);
  if (!handle_ || !object().world()) return;
  auto* own = getComponent<RectTransform>();
  auto* rt = handle_->getComponent<RectTransform>();
  if (!own || !rt) return;
  // The handle's anchor runs along the slider's width.
  rt->setAnchorMin({value_, rt->anchorMin().y});
  rt->setAnchorMax({value_, rt->anchorMax().y});
}

void Slider::fromPointer(const PointerInfo& info) {
  if (!isInteractable()) return;
  const Canvas* canvas = canvasOf(object());
  auto* rt = getComponent<RectTransform>();
  if (!canvas || !rt) return;
  const Rect box = rt->worldBounds();
  if (box.width <= 0) return;
  const Vec2 at = canvas->screenToCanvas(info.screen);
  setValue((at.x - box.xMin()) / box.width);
}

void Slider::OnPointerDown(const PointerInfo& info) {
  Selectable::OnPointerDown(info);
  fromPointer(info);
}

// Drags stay with the slider (never handed to a scroll view around it).
void Slider::OnBeginDrag(const PointerInfo& info) { fromPointer(info); }
void Slider::OnDrag(const PointerInfo& info) { fromPointer(info); }
void Slider::OnEndDrag(const PointerInfo& info) { fromPointer(info); }

}  // namespace bv::ui
