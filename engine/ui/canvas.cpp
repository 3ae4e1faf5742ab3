#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace bv::ui {

Canvas* canvasOf(const Object& o) {
  const Object* r = &o;
  while (r->parent()) r = r->parent();
  return r->getComponent<Canvas>();
}

Rect Canvas::referenceRect() {
  return {-kReferenceResolution.x * 0.5f, -kReferenceResolution.y * 0.5f, kReferenceResolution.x,
          kReferenceResolution.y};
}

float Canvas::scale() const {
  const float h = object().world() ? world().camera().viewport.height : kReferenceResolution.y;
  return h > 0 ? h / kReferenceResolution.y : 1.0f;
}

Vec2 Canvas::screenToCanvas(Vec2 s) const {
  if (!object().world()) return s;
  const Viewport& vp = world().camera().viewport;
  const float k = scale();
  return {(s.x - vp.x - vp.width * 0.5f) / k, -(s.y - vp.y - vp.height * 0.5f) / k};
}

Vec2 Canvas::canvasToScreen(Vec2 c) const {
  if (!object().world()) return c;
  const Viewport& vp = world().camera().viewport;
  const float k = scale();
  return {vp.x + vp.width * 0.5f + c.x * k, vp.y + vp.height * 0.5f - c.y * k};
}

Rect Canvas::canvasToScreenRect(const Rect& c) const {
  const Vec2 tl = canvasToScreen({c.xMin(), c.yMax()});
  const Vec2 br = canvasToScreen({c.xMax(), c.yMin()});
  return Rect::fromMinMax(tl, br);
}

void Canvas::Awake() {
  if (object().parent()) {
    inert_ = true;
    log::warn("Canvas on '", object().name(), "' is not on a root object; it is ignored");
    return;
  }
  RectTransform* rt = getComponent<RectTransform>();
  if (!rt) rt = &object().addComponent<RectTransform>();
  rt->stretch();
}

void Canvas::OnEnable() {
  if (inert_ || registered_) return;
  registered_ = true;
  hook_ = world().system<RenderSystem>().addDrawHook([this](DrawList& out) { draw(out); });
  world().system<InputSystem>().addUiRaycaster(this);
}

void Canvas::OnDisable() {
  if (!registered_) return;
  registered_ = false;
  if (auto* r = world().findSystem<RenderSystem>()) r->removeDrawHook(hook_);
  if (auto* in = world().findSystem<InputSystem>()) in->removeRaycaster(this);
}

void Canvas::walk(Object& o, WalkState st) {
  if (!o.activeSelf() || o.isDestroying()) return;
  auto* rt = o.getComponent<RectTransform>();
  if (rt) rt->applyLayout();
  for (auto* g : o.getComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    if (g->ignoreParentGroups()) {
      st.alpha = g->alpha();
      st.blocks = g->blocksRaycasts();
    } else {
      st.alpha *= g->alpha();
      st.blocks = st.blocks && g->blocksRaycasts();
    }
  }
  if (rt) {
    if (auto* m = o.getComponent<RectMask>(); m && m->enabled()) {
      const Rect box = canvasToScreenRect(rt->worldBounds());
      st.clip = st.clipped ? st.clip.intersect(box) : box;
      st.clipped = true;
    }
  }
  const Affine& m = o.transform().localToWorld();
  for (auto* g : o.getComponents<Graphic>())
    if (g->enabled() && rt) elements_.push_back({g, m, st.alpha, st.blocks, st.clipped, st.clip});
  for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), st);
}

void Canvas::collect() {
  elements_.clear();
  if (!object().activeInHierarchy()) return;
  walk(object(), WalkState{});
}

Graphic* Canvas::raycastGraphic(Vec2 screen) {
  if (inert_ || !isActiveAndEnabled()) return nullptr;
  collect();
  const Vec2 p = screenToCanvas(screen);
  Graphic* hit = nullptr;
  for (size_t i = elements_.size(); i-- > 0;) {
    const Element& e = elements_[i];
    if (!e.blocks || !e.graphic->raycastTarget()) continue;
    if (e.clipped && !e.clip.contains(screen)) continue;
    if (e.graphic->hitTest(e.toCanvas.inverse().apply(Vec3(p, 0)).xy())) {
      hit = e.graphic;
      break;
    }
  }
  elements_.clear();
  return hit;
}

PointerHandler* Canvas::raycast(Vec2 screen, Vec2) {
  Graphic* g = raycastGraphic(screen);
  if (!g) return nullptr;
  for (Object* o = &g->object(); o; o = o->parent())
    for (auto& c : o->components())
      if (c->isActiveAndEnabled() && !c->isDestroying())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get())) return h;
  return this;
}

void Canvas::draw(DrawList& out) {
  if (inert_ || !isActiveAndEnabled()) return;
  collect();
  const Viewport& vp = world().camera().viewport;
  const Rect screen{vp.x, vp.y, vp.width, vp.height};
  auto toClip = [](const Rect& r) {
    const int x0 = static_cast<int>(std::floor(r.xMin())), y0 = static_cast<int>(std::floor(r.yMin()));
    const int x1 = static_cast<int>(std::ceil(r.xMax())), y1 = static_cast<int>(std::ceil(r.yMax()));
    return ClipRect{x0, y0, x1 - x0, y1 - y0};
  };
  // Consecutive items batch only when they share a clip entry, so add one per change.
  Rect current = screen;
  ClipRect cr = toClip(current);
  out.setClip(&cr);
  int seq = 0;
  for (const Element& e : elements_) {
    const Rect clip = e.clipped ? e.clip.intersect(screen) : screen;
    if (clip.empty()) continue;
    if (clip != current) {
      current = clip;
      cr = toClip(current);
      out.setClip(&cr);
    }
    GraphicDraw d{out, DrawKey{DrawPass::Ui, SortKey{sortOrder_, seq++}, 0}, *this, e.toCanvas, e.alpha};
    e.graphic->emit(d);
  }
  if (current != screen) {
    cr = toClip(screen);
    out.setClip(&cr);
  }
  elements_.clear();
}

}  // namespace bv::ui
