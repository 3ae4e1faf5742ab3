#include "engine/physics/area2d.h"

#include "engine/core/world.h"
#include "engine/physics/physics_system.h"

namespace bv {

Area2D::Area2D(AreaShape shape, AreaKind kind, std::string tag)
    : shape_(shape), kind_(kind), tag_(std::move(tag)) {}

Area2D::Area2D(const Area2D& o)
    : Behaviour(o), PointerHandler(), shape_(o.shape_), kind_(o.kind_), tag_(o.tag_) {}

void Area2D::Awake() { id_ = world().system<PhysicsSystem>().add(*this); }

void Area2D::OnEnable() {
  if (!id_) return;
  auto& sys = world().system<PhysicsSystem>();
  sys.physics().setTransform(id_, transform().localToWorld());
  sys.physics().setEnabled(id_, true);
}

void Area2D::OnDisable() {
  if (id_) world().system<PhysicsSystem>().physics().setEnabled(id_, false);
}

void Area2D::OnDestroy() {
  if (id_) world().system<PhysicsSystem>().remove(*this);
  id_ = {};
}

void Area2D::setShape(const AreaShape& shape) {
  shape_ = shape;
  if (id_ && object().world()) world().system<PhysicsSystem>().physics().setShape(id_, shape);
}

void Area2D::setTag(std::string tag) {
  tag_ = std::move(tag);
  if (id_ && object().world()) world().system<PhysicsSystem>().physics().setTag(id_, tag_);
}

SortKey Area2D::sortKey() const {
  if (sortingSource_) return sortingSource_->sortKey();
  if (auto* s = object().getComponentInChildren<Sortable>(true)) return s->sortKey();
  return {};
}

template <class F>
void Area2D::forEachTapListener(F&& f) {
  auto token = lifeToken();
  for (TapListener* l : object().getComponents<TapListener>()) {
    if (token.expired() || isDestroying()) return;
    f(*l);
  }
}

void Area2D::OnPointerDown(const PointerInfo& i) {
  forEachTapListener([&](TapListener& l) { l.OnTapDown(i); });
}
void Area2D::OnPointerUp(const PointerInfo& i) {
  forEachTapListener([&](TapListener& l) { l.OnTapUp(i); });
}
void Area2D::OnPointerClick(const PointerInfo& i) {
  forEachTapListener([&](TapListener& l) { l.OnTapClick(i); });
}
void Area2D::OnPointerEnter(const PointerInfo& i) {
  forEachTapListener([&](TapListener& l) { l.OnTapEnter(i); });
}
void Area2D::OnPointerExit(const PointerInfo& i) {
  forEachTapListener([&](TapListener& l) { l.OnTapExit(i); });
}

}  // namespace bv
