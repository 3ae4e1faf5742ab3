#include "engine/core/transform.h"

#include "engine/core/object.h"

namespace bv {

void Transform::setLocalPosition(Vec3 p) {
  position_ = p;
  markDirty();
}

void Transform::setLocalRotation(float degrees) {
  rotation_ = degrees;
  markDirty();
}

void Transform::setLocalScale(Vec3 s) {
  scale_ = s;
  markDirty();
}

void Transform::setLocal(Vec3 position, float rotation, Vec3 scale) {
  position_ = position;
  rotation_ = rotation;
  scale_ = scale;
  markDirty();
}

void Transform::copyLocalFrom(const Transform& other) {
  setLocal(other.position_, other.rotation_, other.scale_);
}

const Affine& Transform::parentToWorld() const {
  static const Affine identity{};
  Object* p = owner_->parent();
  return p ? p->transform().localToWorld() : identity;
}

const Affine& Transform::localToWorld() const {
  if (dirty_) {
    world_ = parentToWorld() * Affine::trs(position_, rotation_, scale_);
    dirty_ = false;
  }
  return world_;
}

float Transform::rotation() const {
  float r = rotation_;
  for (Object* p = owner_->parent(); p; p = p->parent()) r += p->transform().rotation_;
  return r;
}

void Transform::setPosition(Vec3 world) {
  position_ = parentToWorld().inverse().apply(world);
  markDirty();
}

void Transform::setRotation(float worldDegrees) {
  Object* p = owner_->parent();
  rotation_ = worldDegrees - (p ? p->transform().rotation() : 0.0f);
  markDirty();
}

void Transform::markDirty() const {
  // A clean node implies its ancestors were clean when it was computed; a dirty one
  // already has a dirty subtree, so the walk can stop there.
  if (dirty_) return;
  dirty_ = true;
  for (auto& c : owner_->children()) c->transform().markDirty();
}

}  // namespace bv
