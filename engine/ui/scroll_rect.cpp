#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_math.h"

namespace bv::ui {

namespace {
constexpr float kEdgeEpsilon = 0.001f;

Rect boundsIn(const Transform& space, const RectTransform& rt) {
  Vec2 c[4];
  rt.worldCorners(c);
  const Affine inv = space.worldToLocal();
  Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
  for (const Vec2& p : c) {
    const Vec2 q = inv.apply(Vec3(p, 0)).xy();
    mn = {std::min(mn.x, q.x), std::min(mn.y, q.y)};
    mx = {std::max(mx.x, q.x), std::max(mx.y, q.y)};
  }
  return Rect::fromMinMax(mn, mx);
}

void ensureMask(Object& o) {
  if (!o.getComponent<RectMask>()) o.addComponent<RectMask>();
}
}  // namespace

ScrollRect* scrollRectAbove(const Object& o) {
  for (Object* p = o.parent(); p; p = p->parent())
    if (auto* s = p->getComponent<ScrollRect>(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

ScrollRect::ScrollRect(const ScrollRect& o)
    : Behaviour(o),
      PointerHandler(),
      onValueChanged(o.onValueChanged),
      content_(o.content_),
      viewport_(o.viewport_),
      horizontal_(o.horizontal_),
      vertical_(o.vertical_),
      movement_(o.movement_),
      elasticity_(o.elasticity_),
      inertia_(o.inertia_),
      deceleration_(o.deceleration_) {}

void ScrollRect::remapReferences(const CloneMap& map) {
  content_.remap(map);
  viewport_.remap(map);
}

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = viewport_.get()) return v;
  return getComponent<RectTransform>();
}

void ScrollRect::setViewport(RectTransform* rt) {
  viewport_.set(rt);
  ensureMask(rt ? rt->object() : object());
}

void ScrollRect::Awake() {
  if (RectTransform* v = viewport()) ensureMask(v->object());
}

Rect ScrollRect::viewBounds() const {
  const RectTransform* v = viewport();
  return v ? v->rect() : Rect{};
}

Rect ScrollRect::contentBounds() const {
  const RectTransform* v = viewport();
  const RectTransform* c = content_.get();
  if (!v || !c) return {};
  return boundsIn(v->transform(), *c);
}

Rect ScrollRect::paddedContentBounds() const {
  Rect b = contentBounds();
  const Rect v = viewBounds();
  const RectTransform* c = content_.get();
  const Vec2 pivot = c ? c->pivot() : Vec2{0.5f, 0.5f};
  if (b.width < v.width) {
    const float cx = b.center().x - (v.width - b.width) * (pivot.x - 0.5f);
    b.x = cx - v.width * 0.5f;
    b.width = v.width;
  }
  if (b.height < v.height) {
    const float cy = b.center().y - (v.height - b.height) * (pivot.y - 0.5f);
    b.y = cy - v.height * 0.5f;
    b.height = v.height;
  }
  return b;
}

Vec2 ScrollRect::calculateOffset(Vec2 delta) const {
  Vec2 off{0, 0};
  if (movement_ == Movement::Unrestricted) return off;
  const Rect v = viewBounds();
  Rect c = paddedContentBounds();
  if (horizontal_) {
    c.x += delta.x;
    if (c.xMin() - v.xMin() > kEdgeEpsilon)
      off.x = v.xMin() - c.xMin();
    else if (v.xMax() - c.xMax() > kEdgeEpsilon)
      off.x = v.xMax() - c.xMax();
  }
  if (vertical_) {
    c.y += delta.y;
    if (v.yMax() - c.yMax() > kEdgeEpsilon)
      off.y = v.yMax() - c.yMax();
    else if (c.yMin() - v.yMin() > kEdgeEpsilon)
      off.y = v.yMin() - c.yMin();
  }
  return off;
}

Vec2 ScrollRect::normalizedPosition() const {
  const Rect v = viewBounds();
  const Rect c = paddedContentBounds();
  Vec2 n{0, 1};
  if (c.width > v.width) n.x = (v.xMin() - c.xMin()) / (c.width - v.width);
  if (c.height > v.height) n.y = (v.yMin() - c.yMin()) / (c.height - v.height);
  return n;
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
  RectTransform* content = content_.get();
  if (!content) return;
  const Rect v = viewBounds();
  const Rect c = paddedContentBounds();
  Vec2 pos = content->anchoredPosition();
  if (c.width > v.width) pos.x += (v.xMin() - p.x * (c.width - v.width)) - c.xMin();
  if (c.height > v.height) pos.y += (v.yMin() - p.y * (c.height - v.height)) - c.yMin();
  velocity_ = {0, 0};
  setContentPosition(pos);
}

void ScrollRect::setVerticalNormalizedPosition(float y) {
  setNormalizedPosition({horizontalNormalizedPosition(), y});
}
void ScrollRect::setHorizontalNormalizedPosition(float x) {
  setNormalizedPosition({x, verticalNormalizedPosition()});
}

void ScrollRect::scrollToContentPoint(Vec2 contentPoint) {
  RectTransform* content = content_.get();
  RectTransform* vp = viewport();
  if (!content || !vp) return;
  const Vec2 canvasPt = content->transform().transformPoint(Vec3(contentPoint, 0)).xy();
  const Vec2 inView = vp->transform().inverseTransformPoint(Vec3(canvasPt, 0)).xy();
  const Rect v = viewBounds();
  Vec2 pos = content->anchoredPosition();
  if (horizontal_) pos.x += v.xMin() - inView.x;
  if (vertical_) pos.y += v.yMax() - inView.y;
  const Vec2 off = calculateOffset(pos - content->anchoredPosition());
  velocity_ = {0, 0};
  setContentPosition(pos + off);
}

void ScrollRect::scrollToChild(const RectTransform& item) {
  RectTransform* content = content_.get();
  if (!content) return;
  const Rect b = boundsIn(content->transform(), item);
  scrollToContentPoint({b.xMin(), b.yMax()});
}

void ScrollRect::setContentPosition(Vec2 p) {
  RectTransform* content = content_.get();
  if (!content) return;
  if (!horizontal_) p.x = content->anchoredPosition().x;
  if (!vertical_) p.y = content->anchoredPosition().y;
  if (p != content->anchoredPosition()) content->setAnchoredPosition(p);
}

Vec2 ScrollRect::pointerInContentParent(Vec2 screen) const {
  const RectTransform* content = content_.get();
  const Canvas* canvas = canvasOf(object());
  const Vec2 c = canvas ? canvas->screenToCanvas(screen) : screen;
  const Object* parent = content ? content->object().parent() : nullptr;
  return parent ? parent->transform().inverseTransformPoint(Vec3(c, 0)).xy() : c;
}

void ScrollRect::OnPointerDown(const PointerInfo&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(const PointerInfo& info) {
  RectTransform* content = content_.get();
  if (!content || !isActiveAndEnabled()) return;
  dragging_ = true;
  velocity_ = {0, 0};
  pointerStart_ = pointerInContentParent(info.screen);
  contentStart_ = content->anchoredPosition();
}

void ScrollRect::OnScroll(const PointerInfo& info) {
  RectTransform* content = content_.get();
  if (!content || dragging_) return;
  stopMovement();
  // Wheel up shows what lies above: the content moves down; sideways wheels scroll x.
  const Vec2 step{horizontal_ ? -info.delta.x * wheelStep_ : 0, vertical_ ? -info.delta.y * wheelStep_ : 0};
  Vec2 pos = content->anchoredPosition() + step;
  pos += calculateOffset(pos - content->anchoredPosition());
  setContentPosition(pos);
}

void ScrollRect::OnDrag(const PointerInfo& info) {
  RectTransform* content = content_.get();
  if (!dragging_ || !content) return;
  const Vec2 delta = pointerInContentParent(info.screen) - pointerStart_;
  Vec2 pos = contentStart_ + delta;
  const Vec2 offset = calculateOffset(pos - content->anchoredPosition());
  pos += offset;
  if (movement_ == Movement::Elastic) {
    const Rect v = viewBounds();
    if (offset.x != 0) pos.x -= rubberDelta(offset.x, v.width);
    if (offset.y != 0) pos.y -= rubberDelta(offset.y, v.height);
  }
  setContentPosition(pos);
}

void ScrollRect::OnEndDrag(const PointerInfo&) { dragging_ = false; }

void ScrollRect::Update() {
  RectTransform* content = content_.get();
  if (!content) return;
  const float dt = static_cast<float>(world().clock().unscaledDeltaTime());
  const Vec2 offset = calculateOffset({0, 0});
  Vec2 pos = content->anchoredPosition();
  if (!dragging_ && dt > 0 && (offset != Vec2{0, 0} || velocity_ != Vec2{0, 0})) {
    for (int a = 0; a < 2; ++a) {
      const bool on = a == 0 ? horizontal_ : vertical_;
      float& p = a == 0 ? pos.x : pos.y;
      float& v = a == 0 ? velocity_.x : velocity_.y;
      const float off = a == 0 ? offset.x : offset.y;
      if (on && movement_ == Movement::Elastic && off != 0) {
        const float target = p + off;
        p = smoothDamp(p, target, v, elasticity_, dt);
        // Snap the last hundredth: zeroing a slow spring's speed instead would leave it creeping.
        if (std::abs(p - target) < 0.01f) {
          p = target;
          v = 0;
        }
      } else if (on && inertia_) {
        v *= std::pow(deceleration_, dt);
        if (std::abs(v) < 1) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
    }
    if (movement_ == Movement::Clamped) pos += calculateOffset(pos - content->anchoredPosition());
    setContentPosition(pos);
  }
  const Vec2 now = content->anchoredPosition();
  if (dragging_ && inertia_ && dt > 0 && hasPrev_) {
    const Vec2 v = (now - prevPosition_) / dt;
    velocity_ = lerp(velocity_, v, std::min(1.0f, dt * 10));
  }
  if (hasPrev_ && now != prevPosition_) onValueChanged.invoke(normalizedPosition());
  prevPosition_ = now;
  hasPrev_ = true;
}

}  // namespace bv::ui
