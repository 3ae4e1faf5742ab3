#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace bv::ui {

namespace {
RectTransform* parentRectTransform(const Object& o) {
  return o.parent() ? o.parent()->getComponent<RectTransform>() : nullptr;
}
}  // namespace

Vec2 RectTransform::anchoredPosition() const {
  syncFromTransform();
  return anchoredPosition_;
}

void RectTransform::syncFromTransform() const {
  if (!hasWritten_) return;
  const Vec3 p = transform().localPosition();
  if (p.x == written_.x && p.y == written_.y) return;
  anchoredPosition_ += Vec2{p.x, p.y} - written_;
  written_ = {p.x, p.y};
}

void RectTransform::setAnchorMin(Vec2 v) {
  anchorMin_ = v;
  refresh();
}
void RectTransform::setAnchorMax(Vec2 v) {
  anchorMax_ = v;
  refresh();
}
void RectTransform::setAnchors(Vec2 min, Vec2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
  refresh();
}
void RectTransform::setPivot(Vec2 v) {
  pivot_ = v;
  refresh();
}
void RectTransform::setAnchoredPosition(Vec2 v) {
  syncFromTransform();
  anchoredPosition_ = v;
  // Position alone leaves the subtree's layout as it is (children are relative to us).
  applyLayout();
}
void RectTransform::setSizeDelta(Vec2 v) {
  sizeDelta_ = v;
  refresh();
}

void RectTransform::set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta) {
  syncFromTransform();
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  pivot_ = pivot;
  anchoredPosition_ = anchoredPosition;
  sizeDelta_ = sizeDelta;
  refresh();
}

void RectTransform::stretch() { set({0, 0}, {1, 1}, pivot_, {0, 0}, {0, 0}); }

Vec2 RectTransform::offsetMin() const {
  const Vec2 a = anchoredPosition();
  return {a.x - sizeDelta_.x * pivot_.x, a.y - sizeDelta_.y * pivot_.y};
}

Vec2 RectTransform::offsetMax() const {
  const Vec2 a = anchoredPosition();
  return {a.x + sizeDelta_.x * (1 - pivot_.x), a.y + sizeDelta_.y * (1 - pivot_.y)};
}

void RectTransform::setOffsets(Vec2 offsetMin, Vec2 offsetMax) {
  syncFromTransform();
  sizeDelta_ = offsetMax - offsetMin;
  anchoredPosition_ = {offsetMin.x + sizeDelta_.x * pivot_.x, offsetMin.y + sizeDelta_.y * pivot_.y};
  refresh();
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
  const Rect p = parentRect();
  const float span = axisOf(p.size(), axis) * (axisOf(anchorMax_, axis) - axisOf(anchorMin_, axis));
  setAxis(sizeDelta_, axis, size - span);
  refresh();
}

void RectTransform::setSize(Vec2 size) {
  const Rect p = parentRect();
  sizeDelta_ = {size.x - p.width * (anchorMax_.x - anchorMin_.x),
                size.y - p.height * (anchorMax_.y - anchorMin_.y)};
  refresh();
}

Rect RectTransform::parentRect() const {
  if (const RectTransform* p = parentRectTransform(object())) return p->rect_;
  // A canvas root, or a template not yet placed: lay out against the reference screen.
  return {-kReferenceResolution.x * 0.5f, -kReferenceResolution.y * 0.5f, kReferenceResolution.x,
          kReferenceResolution.y};
}

void RectTransform::applyLayout() {
  syncFromTransform();
  const Rect p = parentRect();
  const Vec2 aMin{p.x + p.width * anchorMin_.x, p.y + p.height * anchorMin_.y};
  const Vec2 aMax{p.x + p.width * anchorMax_.x, p.y + p.height * anchorMax_.y};
  const Vec2 size = (aMax - aMin) + sizeDelta_;
  const Vec2 anchorRef{aMin.x + (aMax.x - aMin.x) * pivot_.x, aMin.y + (aMax.y - aMin.y) * pivot_.y};
  const Vec2 pos = anchorRef + anchoredPosition_;
  rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  Transform& t = transform();
  const Vec3 old = t.localPosition();
  if (old.x != pos.x || old.y != pos.y) t.setLocalPosition({pos.x, pos.y, old.z});
  written_ = pos;
  hasWritten_ = true;
}

void RectTransform::refresh() {
  applyLayout();
  // Depth-first with an explicit stack: deep menus should not cost recursion depth.
  std::vector<Object*> stack;
  for (auto& c : object().children()) stack.push_back(c.get());
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (auto* rt = o->getComponent<RectTransform>()) rt->applyLayout();
    for (auto& c : o->children()) stack.push_back(c.get());
  }
}

void RectTransform::worldCorners(Vec2 (&out)[4]) const {
  const Affine& m = transform().localToWorld();
  const Rect r = rect_;
  out[0] = m.apply(Vec3(r.xMin(), r.yMin(), 0)).xy();
  out[1] = m.apply(Vec3(r.xMin(), r.yMax(), 0)).xy();
  out[2] = m.apply(Vec3(r.xMax(), r.yMax(), 0)).xy();
  out[3] = m.apply(Vec3(r.xMax(), r.yMin(), 0)).xy();
}

Rect RectTransform::worldBounds() const {
  Vec2 c[4];
  worldCorners(c);
  Vec2 mn = c[0], mx = c[0];
  for (const Vec2& p : c) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  return Rect::fromMinMax(mn, mx);
}

}  // namespace bv::ui
