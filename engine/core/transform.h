#pragma once
// Position, rotation and scale of one object relative to its parent. The world matrix
// is cached and recomputed lazily; a local change marks the whole subtree stale.

#include "engine/base/math.h"

namespace bv {

class Object;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& object() const { return *owner_; }

  Vec3 localPosition() const { return position_; }
  float localRotation() const { return rotation_; }  // degrees about the depth axis
  Vec3 localScale() const { return scale_; }

  void setLocalPosition(Vec3 p);
  void setLocalRotation(float degrees);
  void setLocalScale(Vec3 s);
  void setLocal(Vec3 position, float rotation, Vec3 scale);

  const Affine& localToWorld() const;
  Affine worldToLocal() const { return localToWorld().inverse(); }

  Vec3 position() const { return localToWorld().apply({}); }
  float rotation() const;
  Vec3 lossyScale() const { return localToWorld().lossyScale(); }
  void setPosition(Vec3 world);
  void setRotation(float worldDegrees);

  // Points and directions between this object's local space and the world.
  Vec3 transformPoint(Vec3 local) const { return localToWorld().apply(local); }
  Vec3 inverseTransformPoint(Vec3 world) const { return worldToLocal().apply(world); }

  void copyLocalFrom(const Transform& other);

 private:
  friend class Object;
  friend class World;
  void markDirty() const;
  const Affine& parentToWorld() const;

  Object* owner_;
  Vec3 position_{};
  float rotation_ = 0;
  Vec3 scale_ = Vec3::one();
  mutable Affine world_{};
  mutable bool dirty_ = true;
};

}  // namespace bv
