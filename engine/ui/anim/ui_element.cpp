#include "engine/ui/anim/ui_element.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace bv::ui::anim {

RectTransform* UIElement::rect() const { return elementObject().getComponent<RectTransform>(); }

void UIElement::updateStartValues() { start_ = {position(), rotation(), scale(), alpha()}; }

Vec3 UIElement::position() const {
  const Transform& t = elementObject().transform();
  if (const RectTransform* rt = rect()) return Vec3(rt->anchoredPosition(), t.localPosition().z);
  return t.localPosition();
}

void UIElement::setPosition(Vec3 p) {
  Transform& t = elementObject().transform();
  if (RectTransform* rt = rect()) {
    // Depth first: the layout keeps the depth it finds and owns x and y.
    const Vec3 now = t.localPosition();
    if (now.z != p.z) t.setLocalPosition({now.x, now.y, p.z});
    rt->setAnchoredPosition(p.xy());
    return;
  }
  t.setLocalPosition(p);
}

float UIElement::rotation() const { return elementObject().transform().localRotation(); }
void UIElement::setRotation(float degrees) { elementObject().transform().setLocalRotation(degrees); }
Vec3 UIElement::scale() const { return elementObject().transform().localScale(); }
void UIElement::setScale(Vec3 s) { elementObject().transform().setLocalScale(s); }

float UIElement::alpha() const {
  const auto* g = elementObject().getComponent<CanvasGroup>();
  return g ? g->alpha() : 1.0f;
}

void UIElement::setAlpha(float a) {
  auto* g = elementObject().getComponent<CanvasGroup>();
  if (!g) {
    if (a == 1.0f) return;
    g = &elementObject().addComponent<CanvasGroup>();
  }
  g->setAlpha(a);
}

void UIElement::resetToStartValues() {
  resetPosition();
  resetRotation();
  resetScale();
  resetAlpha();
}

}  // namespace bv::ui::anim
