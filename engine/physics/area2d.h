#pragma once
// An area of the physics world attached to an object: a trigger that reports overlaps
// with other triggers to the object's TriggerListener components, or a tap area that
// pointer routing hits and that forwards presses to the object's TapListener components.
// The area follows its object's world transform and is enabled exactly while the
// component is enabled and its object active in the hierarchy.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/sorting_layers.h"
#include "engine/input/pointer.h"
#include "engine/physics/physics_types.h"

namespace bv {

class Area2D;

struct TriggerContact {
  Area2D& self;
  Area2D* other;  // nullptr when the other area was destroyed
  std::string_view otherTag;
};

class TriggerListener {
 public:
  virtual ~TriggerListener() = default;
  virtual void OnTriggerEnter(const TriggerContact&) {}
  virtual void OnTriggerExit(const TriggerContact&) {}
};

class TapListener {
 public:
  virtual ~TapListener() = default;
  virtual void OnTapDown(const PointerInfo&) {}
  virtual void OnTapUp(const PointerInfo&) {}     // release of a press that began here, wherever
  virtual void OnTapClick(const PointerInfo&) {}  // ... released over this area
  virtual void OnTapEnter(const PointerInfo&) {}
  virtual void OnTapExit(const PointerInfo&) {}
};

class Area2D : public Behaviour<Area2D>, public PointerHandler {
 public:
  explicit Area2D(AreaShape shape = AreaShape::box({1, 1}), AreaKind kind = AreaKind::Trigger,
                  std::string tag = {});
  Area2D(const Area2D& other);

  static Area2D box(Vec2 size, AreaKind kind, std::string tag = {}) {
    return Area2D(AreaShape::box(size), kind, std::move(tag));
  }

  const AreaShape& shape() const { return shape_; }
  void setShape(const AreaShape& shape);
  AreaKind kind() const { return kind_; }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  AreaId areaId() const { return id_; }
  bool isTrigger() const { return kind_ == AreaKind::Trigger; }

  // Drawing order used to pick the topmost tap area: the first Sortable in the object's
  // subtree unless one is set here.
  void setSortingSource(const Sortable* source) { sortingSource_ = source; }
  SortKey sortKey() const;

  std::weak_ptr<const void> handlerToken() const override { return lifeToken(); }
  void OnPointerDown(const PointerInfo& i) override;
  void OnPointerUp(const PointerInfo& i) override;
  void OnPointerClick(const PointerInfo& i) override;
  void OnPointerEnter(const PointerInfo& i) override;
  void OnPointerExit(const PointerInfo& i) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsSystem;
  template <class F>
  void forEachTapListener(F&& f);

  AreaShape shape_;
  AreaKind kind_;
  std::string tag_;
  AreaId id_{};
  const Sortable* sortingSource_ = nullptr;
};

}  // namespace bv
