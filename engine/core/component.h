#pragma once
// Behaviour attached to an object. Derive from Behaviour<T> (which supplies clone())
// and override the lifecycle calls you need; see object.h for their order.
//
// Routines started by a component stop when its object leaves the active hierarchy
// or the component is destroyed; turning only the component's enabled flag off
// leaves them running, as game code written for component engines expects.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/time/routine_scheduler.h"

namespace bv {

class World;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;

  Object& object() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  World& world() const { return *object_->world(); }
  const std::string& name() const { return object_->name(); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy() && awoken_; }
  bool isDestroying() const { return destroying_ || (object_ && object_->isDestroying()); }

  template <class T>
  T* getComponent() const {
    return object_->getComponent<T>();
  }

  // Runs the body up to its first suspension now; later steps are frame-driven.
  RoutineHandle startCoroutine(Routine routine);
  void stopCoroutine(RoutineHandle handle);
  void stopAllCoroutines();

  // Expires when this component is freed.
  std::weak_ptr<const void> lifeToken() const { return alive_; }

  virtual std::unique_ptr<Component> clone() const = 0;
  // Re-points references into the copied template subtree (see CloneMap).
  virtual void remapReferences(const CloneMap&) {}

 protected:
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Object;
  friend class World;

  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroying_ = false;
  size_t liveIndex_ = SIZE_MAX;  // slot in the world's update list
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// CRTP helper: clone() by copy construction. A component that cannot be copied
// logs instead, and the copy of its object simply lacks it.
template <class Derived>
class Behaviour : public Component {
 public:
  std::unique_ptr<Component> clone() const override {
    if constexpr (std::is_copy_constructible_v<Derived>) {
      return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    } else {
      log::error("Component on '", object().name(), "' cannot be copied; the instance lacks it");
      return nullptr;
    }
  }

 protected:
  Behaviour() = default;
  Behaviour(const Behaviour&) = default;
};

}  // namespace bv
